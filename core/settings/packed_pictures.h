// The packed picture files of the Flags folder, "icons.rst" (flag and program icons) and "bitmaps.rst": an entry
// is extracted into the temporary folder the first time it is asked for and used from there for the rest of the
// run. Each file's index is read once and kept. Failures are told through the settings report (the path and the
// system's reason) and answer false.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/settings/pack_index.h"

class CAppFolders;
class QFile;

class CPackedPictures
{
public:
    // The Flags and temporary folders come from `folders`, which must outlive this object.
    explicit CPackedPictures(const CAppFolders& folders);
    virtual ~CPackedPictures() = default;

    // Extracts an entry of "icons.rst" or "bitmaps.rst"; `name` then holds the extracted file's path. An entry the
    // file does not hold is no error: `name` comes back unchanged.
    bool ExtractPackedIcon(QString& name);
    bool ExtractPackedBitmap(QString& name);
    // Extracts "<code>.ico" of "icons.rst" for every country code.
    bool ExtractFlagIcons(const QStringList& countryCodes);

    // Lower-cases `name`, opens folder + packFileName and extracts the entry through `index`.
    virtual bool ReadPackFile(const QString& folder, QString& name, const QString& packFileName, CPackIndex& index);
    // Extracts the entry `name` (lower case) of the open file; reads the index first when it is empty.
    virtual bool ReadPackEntry(QFile& file, QString& name, const QString& packFilePath, CPackIndex& index);

private:
    // ReadPackEntry's work, extracting into `folder`.
    bool ExtractEntry(QFile& file, QString& name, const QString& packFilePath, CPackIndex& index,
                      const QString& folder);

    const CAppFolders& m_folders;
    CPackIndex m_iconsIndex;
    CPackIndex m_bitmapsIndex;
};
