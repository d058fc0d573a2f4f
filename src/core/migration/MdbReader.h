#pragma once

#include "core/migration/MigrationSource.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace hrm::migration {

// Reads a Jet 3 or Jet 4 database file (.mdb) without writing to it. The database password
// does not stop it: the format keeps the rows readable without it.
//
// The library underneath trusts the file's page pointers, so open() first checks what can be
// checked cheaply (signature, version, page size, length, the row tables of the data pages,
// the catalogue's property blobs), and the reading checks every value's place in its page
// before it is decoded.
class MdbReader : public Source
{
public:
    MdbReader();
    ~MdbReader() override;
    MdbReader(const MdbReader&) = delete;
    MdbReader& operator=(const MdbReader&) = delete;

    // False with a message for the user when the file is missing, is not a Jet 3/4 file or
    // is damaged. What the library underneath prints on standard error meanwhile goes into
    // that message, here and in readRows(), never onto the terminal.
    bool open(const QString& path, QString* error);
    void close();
    bool isOpen() const;

    int jetVersion() const; // 3 or 4, 0 when closed

    QList<SourceTable> tables() const override;
    bool readRows(const QString& table, const RowSink& sink, QString* error) override;

private:
    bool openFile(const QString& path, QString* error);
    bool readTable(const QString& table, const RowSink& sink, QString* error);

    struct Private;
    std::unique_ptr<Private> d;
};

// The checks open() makes before the library sees the file, reading it from the start; empty
// when they pass, otherwise the message for the user.
QString checkJetFile(QIODevice& file, qint64 size);

} // namespace hrm::migration
