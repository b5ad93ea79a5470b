/*
 * Holds the process-wide table of functions through which the streams reach the rest of the
 * program. It is filled with defaults on first use, and the shorthands look up the current entry
 * on each call, so a replacement takes effect at once. StreamText alone bypasses the table and
 * asks the language manager.
 */
#include "audio/stream_services.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtGui/QGuiApplication>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"

namespace streams {

namespace {

CAppSettings& DefaultSettings()
{
    static CAppSettings settings;
    return settings;
}

CStreamServices MakeDefaults()
{
    // chooseRecordDevice stays empty here; StartRecordDevice tests for that.
    CStreamServices s;
    s.settings = &DefaultSettings();
    s.logInfo = [](const QString& line) { qInfo().noquote() << line; };
    s.addConnectLog = [](const QString& line) { qInfo().noquote() << line; };
    s.isSongExcluded = [](const CSong&) { return false; };
    s.isRecordWish = [](const CSong&) { return false; };
    s.isActivateWish = [](const CSong&) { return false; };
    s.stationTagFormat = [](const CStation&, QString&) { return false; };
    s.stationNameById = [](const QString&) { return QString(); };
    s.appDataFolder = [] {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/WexlaRadio/");
    };
    s.isCtrlHeld = [] {
        // Without a QGuiApplication the cast gives null, and the key counts as not held.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
            (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    };
    return s;
}

} // namespace

CStreamServices& GetStreamServices()
{
    static CStreamServices services = MakeDefaults();
    return services;
}

void ResetStreamServices()
{
    // Assigns into the existing object, so references from GetStreamServices stay valid.
    GetStreamServices() = MakeDefaults();
}

CAppSettings& StreamSettings()
{
    return *GetStreamServices().settings;
}

QString StreamText(const QString& key)
{
    return GetLangManager().GetString(key);
}

void StreamLog(const QString& line)
{
    GetStreamServices().logInfo(line);
}

} // namespace streams
