// The one table of drag-and-drop and clipboard formats of the process. Callers name a format by its index (0 to 16,
// dragdrop_constants.h); each index travels as one MIME type: plain text as the desktop's UTF-8 text, dropped
// files and web addresses as a URI list (a list of local files answers index 1, any other list index 3), the
// program's formats as private MIME types. The table is built on first use and never changes; UI thread only.
//
// ReadObject answers true only when the data offers the format and the payload read it: a missing format leaves
// the payload as it was and answers false, so a caller that skips the format test still learns of it.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "uiframework/dragdrop/dragdrop_constants.h"

class CCF_Object;

class CQKClipboardData
{
public:
    CQKClipboardData();

    // The MIME type of the format at index 0 to 16; empty for any other index.
    QString GetFormat(int index) const;
    // The format's registered name ("CF_QK_ITEMDATA"...).
    QString GetFormatName(int index) const;
    // True when the MIME type is one of the table's.
    bool IsOwnFormat(const QString& mime) const;
    // True when the data offers at least one format of the table (plain text is one).
    bool HasOwnFormat(const QMimeData* data) const;
    // Whether the data offers the format of the index.
    bool IsDataAvailable(const QMimeData* data, int index) const;

    // The payload's block as its private format holds it.
    QByteArray SerializeToGlobal(const CCF_Object& payload) const;
    // Empties the clipboard before SetClipboardObject adds the formats of one copy.
    void EmptyClipboard() const;
    // Adds the payload under the format of the index to what the clipboard holds.
    bool SetClipboardObject(const CCF_Object& payload, int index) const;
    // Fills the payload from the data; false when either is missing, the format is not offered or its block is
    // refused (the payload then keeps its values).
    bool ReadObject(const QMimeData* data, CCF_Object* payload, int index) const;

private:
    QString m_formats[dragdrop::kFormatCount];
    // The data object of the copy being made (since the last EmptyClipboard); gone once the clipboard drops it.
    mutable QPointer<QMimeData> m_copy;
};

// The table, built on the first call.
CQKClipboardData& GetClipboardFormatTable();

// Writes the payload into a drag's data under the format of the index.
void CacheClipboardObject(QMimeData* source, const CCF_Object& payload, int index);
