// The order of a folder's items as the shell trees sort them: folders before files, then by name without regard
// to case (the name with case as the tie-break, so two items never compare equal unless they are the same).
// It keys the map the folder tree refreshes a level with.
#pragma once

#include <QtCore/QFileInfo>
#include <QtCore/QString>

class CShellPidlCompare
{
public:
    CShellPidlCompare() = default;
    CShellPidlCompare(const QString& path, bool folder)
        : m_name(QFileInfo(path).fileName())
        , m_folder(folder)
    {
    }

    bool operator<(const CShellPidlCompare& other) const
    {
        if (m_folder != other.m_folder)
            return m_folder;
        const int byName = m_name.compare(other.m_name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : m_name < other.m_name;
    }

    const QString& Name() const { return m_name; }

private:
    QString m_name;
    bool m_folder = false;
};
