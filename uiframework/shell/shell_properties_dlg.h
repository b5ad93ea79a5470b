// The properties of one file or folder, read-only: its name and icon, type, location, size (with the exact byte
// count), modification time and, for a symbolic link, its target. The program's own stand-in for the desktop's
// properties sheet.
#pragma once

#include "uiframework/base_dlg.h"

class QLabel;

class CShellPropertiesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 11030;
    static constexpr int kNameId = 11031;
    static constexpr int kTypeId = 11032;
    static constexpr int kLocationId = 11033;
    static constexpr int kSizeId = 11034;
    static constexpr int kModifiedId = 11035;
    static constexpr int kLinkId = 11036;

    explicit CShellPropertiesDlg(const QString& path, QWidget* parent = nullptr);

    void ApplyLanguage() override;
    QString GetValueText(int id) const;

private:
    void AddRow(int id, const QString& value);

    QString m_path;
    class QFormLayout* m_form;
};
