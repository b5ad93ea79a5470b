// The list's record of one column: its content type, the width the list last recorded for it (0: hidden; -1: no
// stored width), its alignment, the thresholds and names of numeric groups, and the kind of in-place editor.
#pragma once

#include <QtCore/QString>

#include "uiframework/lists/list_constants.h"

class CUIODListColumn
{
public:
    // Empty names give the list's "Low", "Medium" and "High".
    QString GetLowName() const;
    QString GetMediumName() const;
    QString GetHighName() const;

    QString m_heading; // only in column definitions given to AddColumns
    QString m_lowName;
    QString m_mediumName;
    QString m_highName;
    int m_subItem = -1;
    int m_width = 0;
    int m_low = 0;
    int m_medium = 0;
    int m_high = 0;
    int m_type = lists::kColumnText;
    int m_format = lists::LVCFMT_LEFT;
    // 1: in-place editing uses a drop-down list of the list's choices instead of an edit box.
    int m_editorKind = 0;
};
