// A modeless progress window (status text, progress bar, Cancel) that long work on the UI thread drives step
// by step. Its Cancel only raises a flag that the work takes with TakeCancelRequest; setting the position and
// asking for the flag let the UI thread's messages run, so the work must expect re-entrant handling. Work that runs
// elsewhere (a worker the UI thread waits for) is told of a Cancel at once by the cancel handler instead.
#pragma once

#include <functional>

#include <QtWidgets/QDialog>

class QLabel;
class QProgressBar;

class CProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CProgressDlg(const QString& caption = {});
    ~CProgressDlg() override;

    bool CreateModeless(QWidget* parent, bool withProgressBar = true);
    bool SetStatusText(const QString& text);
    // Bounds of any 32-bit size (a byte count of a large download need not be scaled).
    void SetProgressRange(int lower, int upper);
    void SetProgressPos(int position);
    void ProcessPendingMessages();
    bool TakeCancelRequest();
    // Called on the UI thread when Cancel is pressed or the window is closed (the flag is raised too).
    void SetCancelHandler(std::function<void()> handler) { m_onCancel = std::move(handler); }

    QProgressBar* GetProgressBar() const { return m_progress; }
    QLabel* GetStatusLabel() const { return m_status; }

    static constexpr int kStep = 10;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_caption;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_created = false;
    bool m_cancelled = false;
    int m_pumping = 0;
    std::function<void()> m_onCancel;
};
