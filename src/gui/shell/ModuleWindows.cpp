#include "gui/shell/ModuleWindows.h"

#include "gui/admin/TfrmBmsz.h"
#include "gui/admin/TfrmChangePwd.h"
#include "gui/admin/TfrmCompInfo.h"
#include "gui/admin/TfrmCzry.h"
#include "gui/admin/TfrmDBBackUp.h"
#include "gui/admin/TfrmDBInit.h"
#include "gui/admin/TfrmDBRenew.h"
#include "gui/admin/TfrmSjzd.h"
#include "gui/archive/TfrmGzjl.h"
#include "gui/archive/TfrmJlcf.h"
#include "gui/archive/TfrmShgx.h"
#include "gui/archive/TfrmXxjl.h"
#include "gui/archive/TfrmYgxx.h"
#include "gui/archive/TfrmZzxx.h"
#include "gui/attendance/TfrmKqhz.h"
#include "gui/attendance/TfrmKqjl.h"
#include "gui/attendance/TfrmKqxm.h"
#include "gui/attendance/TfrmKqyf.h"
#include "gui/contracts/TfrmBxxx.h"
#include "gui/contracts/TfrmHtxx.h"
#include "gui/framework/MessageBox.h"
#include "gui/goods/TfrmWpMovements.h"
#include "gui/goods/TfrmWpzl.h"
#include "gui/personnel/TfrmJcgl.h"
#include "gui/personnel/TfrmKhgl.h"
#include "gui/personnel/TfrmYgdd.h"
#include "gui/personnel/TfrmYgfz.h"
#include "gui/personnel/TfrmYglz.h"
#include "gui/personnel/TfrmZcpd.h"
#include "gui/stats/TfrmTjfx.h"
#include "gui/training/TfrmPxjh.h"
#include "gui/training/TfrmPxxx.h"
#include "gui/wages/TfrmZtgl.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <utility>

namespace hrm {

namespace {

// A window made with its parent, shown modally and destroyed on return.
template <class Window> int exec(QWidget* parent, int)
{
    Window window(parent);
    return window.exec();
}

// A window with its own run() that opens it modally and discards it.
template <void (*Run)(QWidget*)> int run(QWidget* parent, int)
{
    Run(parent);
    return QDialog::Rejected;
}

// A window with its own run() that tells whether it did its work.
template <bool (*Run)(QWidget*)> int runDone(QWidget* parent, int)
{
    return Run(parent) ? QDialog::Accepted : QDialog::Rejected;
}

int restore(QWidget* parent, int)
{
    return TfrmDBRenew::run(parent) ? QDialog::Accepted : QDialog::Rejected;
}

// Window class -> factory. nullptr: not built yet.
const QList<std::pair<QString, ModuleFactory>>& table()
{
    static const QList<std::pair<QString, ModuleFactory>> windows = {
        // System settings
        {QStringLiteral("TfrmCompInfo"), exec<TfrmCompInfo>},
        {QStringLiteral("TfrmBmsz"), run<&TfrmBmsz::run>},
        {QStringLiteral("TfrmSjzd"), &TfrmSjzd::run}, // argument: the list shown first
        {QStringLiteral("TfrmTxsz"), nullptr},        // reminder settings (its entries are hidden)
        {QStringLiteral("TfrmCzry"), run<&TfrmCzry::run>},
        {QStringLiteral("TfrmChangePwd"), runDone<&TfrmChangePwd::run>},
        // Employee archive
        {QStringLiteral("TfrmYgxx"), exec<TfrmYgxx>},
        {QStringLiteral("TfrmShgx"), exec<TfrmShgx>},
        {QStringLiteral("TfrmGzjl"), exec<TfrmGzjl>},
        {QStringLiteral("TfrmXxjl"), exec<TfrmXxjl>},
        {QStringLiteral("TfrmJlcf"), exec<TfrmJlcf>},
        {QStringLiteral("TfrmZzxx"), exec<TfrmZzxx>},
        // Personnel work
        {QStringLiteral("TfrmKhgl"), exec<TfrmKhgl>},
        {QStringLiteral("TfrmZcpd"), exec<TfrmZcpd>},
        {QStringLiteral("TfrmJcgl"), exec<TfrmJcgl>},
        {QStringLiteral("TfrmYgdd"), exec<TfrmYgdd>},
        {QStringLiteral("TfrmTjfx"), exec<TfrmTjfx>},
        // Contracts and insurance, resignation and reinstatement
        {QStringLiteral("TfrmHtxx"), exec<TfrmHtxx>},
        {QStringLiteral("TfrmBxxx"), exec<TfrmBxxx>},
        {QStringLiteral("TfrmYglz"), exec<TfrmYglz>},
        {QStringLiteral("TfrmYgfz"), exec<TfrmYgfz>},
        // Training
        {QStringLiteral("TfrmPxxx"), exec<TfrmPxxx>},
        {QStringLiteral("TfrmPxjh"), exec<TfrmPxjh>},
        // Goods
        {QStringLiteral("TfrmWpzl"), exec<TfrmWpzl>},
        {QStringLiteral("TfrmWpcg"), exec<TfrmWpcg>},
        {QStringLiteral("TfrmWply"), exec<TfrmWply>},
        {QStringLiteral("TfrmWpgh"), exec<TfrmWpgh>},
        // Attendance
        {QStringLiteral("TfrmKqxm"), exec<TfrmKqxm>},
        {QStringLiteral("TfrmKqjl"), exec<TfrmKqjl>},
        {QStringLiteral("TfrmKqhz"), exec<TfrmKqhz>},
        {QStringLiteral("TfrmKqyf"), exec<TfrmKqyf>},
        // Wages
        {QStringLiteral("TfrmZtgl"), run<&TfrmZtgl::run>},
        // Database maintenance: restore and initialisation close with Accepted when done
        {QStringLiteral("TfrmDBBackUp"), runDone<&TfrmDBBackUp::run>},
        {QStringLiteral("TfrmDBRenew"), restore},
        {QStringLiteral("TfrmDBInit"), runDone<&TfrmDBInit::run>},
    };
    return windows;
}

QHash<QString, ModuleFactory>& overrides()
{
    static QHash<QString, ModuleFactory> map;
    return map;
}

ModuleFactory factoryFor(const QString& window)
{
    if (const auto it = overrides().constFind(window); it != overrides().constEnd())
        return it.value();
    for (const auto& [name, factory] : table()) {
        if (name == window)
            return factory;
    }
    return nullptr;
}

} // namespace

int ModuleWindows::open(QWidget* parent, const QString& window, int argument)
{
    const ModuleFactory factory = factoryFor(window);
    if (!factory) {
        MessageBox::information(parent, notBuiltText());
        return QDialog::Rejected;
    }
    return factory(parent, argument);
}

bool ModuleWindows::isBuilt(const QString& window)
{
    return bool(factoryFor(window));
}

QStringList ModuleWindows::windows()
{
    QStringList names;
    for (const auto& entry : table())
        names << entry.first;
    return names;
}

void ModuleWindows::setFactory(const QString& window, ModuleFactory factory)
{
    if (factory)
        overrides().insert(window, std::move(factory));
    else
        overrides().remove(window);
}

void ModuleWindows::clearOverrides()
{
    overrides().clear();
}

} // namespace hrm
