// The detail columns of a shell folder (names, sizes, types, dates as the shell formats them) for the shell
// list: a thin holder of the folder that answers its headings and cells, and whether a column shows by default.
#pragma once

#include "platform/shell/shell_pidl.h"

class CShellDetails
{
public:
    CShellDetails();
    virtual ~CShellDetails();

    // Takes the folder as the source of details; answers S_OK, E_FAIL for none.
    shell::HRESULT Attach(const CShellFolderPtr& folder);
    void SetSource(const CShellFolderPtr& folder) { m_source = folder; }
    bool IsAttached() const { return m_source != nullptr; }
    // A column's heading (item null) or an item's cell. `shownByDefault`, when given, is true unless the
    // column's default state is non-zero and lacks SHCOLSTATE_ONBYDEFAULT.
    shell::HRESULT GetDetailsOf(const CItemIdList* item, int column, shell::SHELLDETAILS& details,
                                bool* shownByDefault = nullptr) const;
    shell::HRESULT GetDefaultColumn(int* sortColumn, int* displayColumn) const;
    void Release() { m_source.reset(); }

private:
    CShellFolderPtr m_source;
};
