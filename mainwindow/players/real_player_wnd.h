// The window of one RealMedia stream's player: the station's title and the player's state, shown and hidden by
// the stream (CRealPlayerStream::ToggleWindow). It starts hidden and belongs to the stream's player, which
// closes it with the stream; it has no parent, so closing the main panel does not pull it away from under that
// player.
#pragma once

#include <QtWidgets/QWidget>

#include "audio/real_audio.h"

class QLabel;

class CRealPlayerWnd : public QWidget, public IRealPlayerView
{
    Q_OBJECT
public:
    static constexpr int kControlId = 4111;
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 64;

    CRealPlayerWnd();
    ~CRealPlayerWnd() override;

    void ShowView(bool show) override;
    void SetTitleText(const QString& title) override;
    void SetStateText(const QString& state) override;

    QString GetTitleText() const;
    QString GetStateText() const;

    // Makes every RealMedia player's window one of these.
    static void Install();
    static void Uninstall();

private:
    QLabel* m_title = nullptr;
    QLabel* m_state = nullptr;
};
