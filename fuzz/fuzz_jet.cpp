// The statement tokenizer and the translation to both dialects.
#include "FuzzSupport.h"

#include "core/db/JetTokenizer.h"
#include "core/db/JetTranslator.h"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString trailing;
    const QList<jet::Token> tokens = jet::tokenize(sql, &trailing);
    // The tokens give back the statement exactly.
    QString again;
    for (const jet::Token& t : tokens)
        again += t.space + t.text;
    HRM_FUZZ_CHECK(again + trailing == sql);
    for (Dialect d : {Dialect::SQLite, Dialect::PostgreSQL}) {
        const EngineStatement st = jet::translateUncached(sql, d);
        HRM_FUZZ_CHECK(st.parameters.size() <= tokens.size());
    }
    return 0;
}
