// A path edit with a browse button: the person types a path or picks one in the file dialog, which browses for a
// folder or for a file to open as the owner set. A new text (typed or picked) is announced by PathChanged. UI
// thread only.
#pragma once

#include <QtWidgets/QWidget>

class QLineEdit;
class QToolButton;

class CFileEditCtrl : public QWidget
{
    Q_OBJECT
public:
    enum EMode { kModeFolder, kModeFileOpen };

    explicit CFileEditCtrl(QWidget* parent = nullptr);

    void SetMode(EMode mode) { m_mode = mode; }
    EMode GetMode() const { return m_mode; }
    QString GetText() const;
    void SetText(const QString& text);
    QLineEdit* GetEdit() const { return m_edit; }
    QToolButton* GetBrowseButton() const { return m_browse; }
    // The file dialog, starting from the path typed; a path chosen replaces the text.
    void Browse();

signals:
    void PathChanged(const QString& path);

private:
    QLineEdit* m_edit;
    QToolButton* m_browse;
    EMode m_mode = kModeFolder;
};
