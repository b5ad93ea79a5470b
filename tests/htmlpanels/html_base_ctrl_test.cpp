#include <gtest/gtest.h>

#include "core/records/html_color.h"
#include "htmlpanels/html_base_ctrl.h"
#include "tests/uiframework/browser/browser_fixture.h"

namespace {

class HtmlBaseCtrl : public kvtest::CBrowserTest
{
protected:
    // A page whose one rule holds the background colour before the colour, and a border of the same colour.
    CHtmlBaseCtrl* LoadPage()
    {
        CHtmlBaseCtrl* ctrl = MakeView<CHtmlBaseCtrl>();
        EXPECT_TRUE(ctrl->LoadHtml(
            "<html><head><style>.divTitle {background-color: #FFFFFF; border: 1px solid #ffffff; color: #FFFFFF;}"
            "</style></head><body><div class=divTitle id=t>title</div><div id=body>element</div></body></html>"));
        return ctrl;
    }

    // The computed `property` of the element `id` ("" for the page body).
    static QString Style(CHtmlBaseCtrl* ctrl, const char* id, const char* property)
    {
        QVariant value;
        const QString element = *id ? QStringLiteral("document.getElementById('%1')").arg(id)
                                    : QStringLiteral("document.body");
        EXPECT_TRUE(
            ctrl->ExecScript(QStringLiteral("getComputedStyle(%1).%2").arg(element, property), QString(), &value));
        return value.toString();
    }

    static CHtmlColor Part(const char* selector, bool rule, const char* bg, const char* text)
    {
        CHtmlColor part;
        part.m_selector = selector;
        part.m_isStyleRule = rule;
        part.m_bgColor = bg;
        part.m_textColor = text;
        return part;
    }
};

// Each property is edited on its own: the text colour never lands in the background, and another property that
// holds the same value keeps it.
TEST_F(HtmlBaseCtrl, RuleEditChangesOnlyTheNamedProperties)
{
    CHtmlBaseCtrl* ctrl = LoadPage();
    ctrl->ApplyPart(Part("divTitle", true, "#B0C4DE", "#0000FF"));
    EXPECT_EQ(Style(ctrl, "t", "backgroundColor"), "rgb(176, 196, 222)");
    EXPECT_EQ(Style(ctrl, "t", "color"), "rgb(0, 0, 255)");
    EXPECT_EQ(Style(ctrl, "t", "borderTopColor"), "rgb(255, 255, 255)");

    // Both colours empty: no sheet changes.
    ctrl->ApplyPart(Part("divTitle", true, "", ""));
    EXPECT_EQ(Style(ctrl, "t", "backgroundColor"), "rgb(176, 196, 222)");
}

TEST_F(HtmlBaseCtrl, PartsReachTheBodyOrTheElementOfTheirId)
{
    CHtmlBaseCtrl* ctrl = LoadPage();
    // "body" in lower case is an element id, not the page body.
    ctrl->ApplyPart(Part("body", false, "#102030", "#405060"));
    EXPECT_EQ(Style(ctrl, "body", "backgroundColor"), "rgb(16, 32, 48)");
    EXPECT_EQ(Style(ctrl, "", "backgroundColor"), "rgba(0, 0, 0, 0)");

    CHtmlColor body = Part("Body", false, "#B0C4DE", "#000000");
    body.SetHasImage(true);
    body.m_bgImageRepeat = false;
    ctrl->ApplyPart(body);
    EXPECT_EQ(Style(ctrl, "", "backgroundColor"), "rgb(176, 196, 222)");
    EXPECT_EQ(Style(ctrl, "", "backgroundRepeat"), "no-repeat");

    // A missing element changes nothing and reports nothing.
    ctrl->ApplyPart(Part("idMissing", false, "#FF0000", "#FF0000"));
    EXPECT_EQ(Style(ctrl, "t", "color"), "rgb(255, 255, 255)");
}

} // namespace
