// The column chooser: every column of a list by its heading with a check box, sorted by heading (locale-aware,
// case-sensitive). OK sets each entry's visible flag from its box; Cancel changes nothing. Its title is
// "Columns" unless the program set its own (and its Cancel text) for the whole process.
#pragma once

#include <vector>

#include <QtWidgets/QDialog>

struct CListColumnEntry;
class QListWidget;
class QPushButton;

class CLCColumnsDlg : public QDialog
{
    Q_OBJECT
public:
    CLCColumnsDlg(std::vector<CListColumnEntry>& entries, QWidget* parent = nullptr);

    static void SetColumnsDlgTitle(const QString& text);
    static void SetColumnsDlgCancelText(const QString& text);

    QListWidget* GetCheckList() const { return m_checkList; }

    void accept() override;

private:
    void OnInitDialog();

    std::vector<CListColumnEntry>& m_entries;
    QListWidget* m_checkList = nullptr;
    QPushButton* m_cancel = nullptr;
};
