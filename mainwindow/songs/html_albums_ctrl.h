// The HTML control of the album choice page: a click on a cover link "wexla:<index>" is never navigated; it becomes
// the chosen index, and the owner is told (queued, as a posted OK) so it can close with that choice.
#pragma once

#include <functional>

#include "uiframework/browser/html_ctrl.h"

class CHtmlAlbumsCtrl : public CHtmlCtrl
{
    Q_OBJECT
public:
    static constexpr char16_t kLinkScheme[] = u"wexla:";

    explicit CHtmlAlbumsCtrl(QWidget* parent = nullptr);

    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;

    // -1 until a cover was clicked.
    int GetChosenIndex() const { return m_chosenIndex; }
    // Called on the UI thread's next turn after a cover was clicked.
    void SetOnChosen(std::function<void()> onChosen) { m_onChosen = std::move(onChosen); }

private:
    int m_chosenIndex = -1;
    std::function<void()> m_onChosen;
};
