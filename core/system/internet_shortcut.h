// Internet shortcuts: the ".url" files a browser keeps its favourites in. A shortcut is INI text with an
// "[InternetShortcut]" section holding "URL=", and optionally "IconFile=" and "IconIndex=". Files written on
// Windows arrive with or without a byte-order mark, in UTF-8 or Windows-1252, with CR LF or LF; they are read by the
// program's text rule. Saving keeps every other line (other sections, unknown keys) as it was read, writes UTF-8
// (with a byte-order mark when the file had one) in the file's own line ends, and replaces the file in one step, so
// a save that fails leaves the old file whole.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class CInternetShortcut
{
public:
    // False when the file cannot be read; ErrorText says why.
    bool Load(const QString& path);
    bool Save(const QString& path);

    // The value of a key of the "[InternetShortcut]" section (any case); empty when absent.
    QString GetValue(const QString& key) const;
    // Sets a key of the section, adding the key (and the section) when missing.
    void SetValue(const QString& key, const QString& value);

    QString GetUrl() const { return GetValue(QStringLiteral("URL")); }
    void SetUrl(const QString& url) { SetValue(QStringLiteral("URL"), url); }
    QString GetIconFile() const { return GetValue(QStringLiteral("IconFile")); }
    void SetIconLocation(const QString& iconFile, int index);

    QString ErrorText() const { return m_error; }

    // The shortcut's address; empty when there is none, with the reason in `error` when asked for.
    static QString ReadUrl(const QString& path, QString* error = nullptr);
    // Points the shortcut's icon at `iconFile` (index 0), editing the file in place; false (and the file as it
    // was) when it cannot be read, has no address or cannot be written.
    static bool SetShortcutIcon(const QString& path, const QString& iconFile, QString* error = nullptr);
    // A new shortcut to `url`, in the form a Windows browser writes.
    static bool Create(const QString& path, const QString& url, QString* error = nullptr);

private:
    // The index of the section's header line, -1 when there is none.
    int FindSection() const;
    // The line index of `key` inside the section, -1 when absent.
    int FindKey(const QString& key) const;

    QStringList m_lines;
    bool m_bom = false;
    bool m_crlf = true;
    QString m_error;
};
