/*
 * Runs the page steps of a generated panel when its document is complete, and turns the look
 * settings into script calls on that document. ApplyPart sends a part to the body, an element or a
 * style rule; these paths build their call text with Call and hand it to RunLookScript, which
 * drops it while no document is loaded. The script's answer is not read, so a panel learns nothing
 * of an element or rule that was not found.
 */
#include "htmlpanels/html_base_ctrl.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>

#include "core/records/html_color.h"
#include "uiframework/browser/html_dom_script.h"

namespace {

// Sets the style of the body or of an element by id; a missing element changes nothing.
constexpr char kApplyStyleScript[] = R"JS(
(function (id, body, bg, color, image, attachment, repeat) {
  var e = body ? document.body : document.getElementById(id);
  if (!e) return false;
  var s = e.style;
  s.backgroundColor = bg;
  s.color = color;
  if (image !== null) s.backgroundImage = image;
  s.backgroundAttachment = attachment;
  s.backgroundRepeat = repeat;
  return true;
})
)JS";

// Edits the first rule of each sheet whose selector holds `selector` (any case). Each property is set on its own,
// and only where the rule has it, so "color" never touches "background-color" or any other property that happens
// to hold the same value.
constexpr char kEditRuleScript[] = R"JS(
(function (selector, properties) {
  var wanted = selector.toLowerCase();
  for (var i = 0; i < document.styleSheets.length; i++) {
    var rules;
    try { rules = document.styleSheets[i].cssRules; } catch (e) { continue; }
    for (var j = 0; j < rules.length; j++) {
      var rule = rules[j];
      if (!rule.selectorText || rule.selectorText.toLowerCase().indexOf(wanted) < 0) continue;
      for (var k = 0; k < properties.length; k++) {
        if (rule.style.getPropertyValue(properties[k][0]) !== '')
          rule.style.setProperty(properties[k][0], properties[k][1]);
      }
      break;
    }
  }
  return true;
})
)JS";

// Writes the call of a script function as text: the function in its brackets, then the arguments
// as script literals. It knows strings, booleans, null and arrays of string pairs; a number has no
// branch here and would leave its place in the list empty.
QString Call(const char* function, const QJsonArray& args)
{
    QString list;
    for (const QJsonValue& arg : args) {
        if (!list.isEmpty())
            list += u',';
        if (arg.isString())
            list += CHtmlDomScript::Quote(arg.toString());
        else if (arg.isBool())
            list += arg.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (arg.isNull())
            list += QStringLiteral("null");
        else if (arg.isArray()) {
            // An array argument is read as a list of pairs, a property name and its value, and
            // both are quoted.
            QStringList items;
            for (const QJsonValue& pair : arg.toArray()) {
                const QJsonArray p = pair.toArray();
                items << QStringLiteral("[%1,%2]").arg(CHtmlDomScript::Quote(p.at(0).toString()),
                                                       CHtmlDomScript::Quote(p.at(1).toString()));
            }
            list += u'[' + items.join(u',') + u']';
        }
    }
    // The script constants begin and end with a line break; trimmed() removes it so that the
    // argument list follows the closing bracket directly.
    return QString::fromLatin1(function).trimmed() + u'(' + list + u')';
}

} // namespace

CHtmlBaseCtrl::CHtmlBaseCtrl(QWidget* parent)
    : CHtmlCtrl(parent)
{
}

CHtmlBaseCtrl::~CHtmlBaseCtrl() = default;

void CHtmlBaseCtrl::OnDocumentReady(const QString&)
{
    // The owners are not told: a panel's page is its own business, and the panel says what it needs to.
    ++m_pageLoads;
    OnPageComplete();
}

void CHtmlBaseCtrl::OnPageComplete()
{
    // A step is the derived panel's code and may end with the panel deleted, so the guard is asked
    // before the next step runs.
    QPointer<CHtmlBaseCtrl> alive(this);
    OnPageTexts();
    if (alive)
        OnPageLayout();
    if (alive)
        OnPageLook();
}

void CHtmlBaseCtrl::RunLookScript(const QString& script)
{
    if (HasCurrentDocument())
        ExecScriptAsync(script, nullptr);
}

void CHtmlBaseCtrl::ApplyPart(const CHtmlColor& part)
{
    if (part.m_selector == u"Body" && !part.m_isStyleRule)
        ApplyPartToBody(part);
    else if (part.m_isStyleRule)
        ApplyPartToRule(part);
    else
        ApplyPartToElement(part);
}

void CHtmlBaseCtrl::ApplyPartToBody(const CHtmlColor& part)
{
    ApplyPartToStyle(part, QString(), true);
}

void CHtmlBaseCtrl::ApplyPartToElement(const CHtmlColor& part)
{
    ApplyPartToStyle(part, part.m_selector, false);
}

void CHtmlBaseCtrl::ApplyPartToStyle(const CHtmlColor& part, const QString& element, bool body)
{
    // Null tells the script to leave the picture as it is. The colours are written in either case,
    // and an empty one clears the colour set in the element's own style.
    const QJsonValue image = part.HasImage() ? QJsonValue(part.GetImageUrl()) : QJsonValue(QJsonValue::Null);
    RunLookScript(Call(kApplyStyleScript, {element, body, part.m_bgColor, part.m_textColor, image,
                                           part.GetBackgroundAttachment(), part.GetBackgroundRepeat()}));
}

void CHtmlBaseCtrl::ApplyPartToRule(const CHtmlColor& part)
{
    // With neither colour set the rule is left alone, its picture included.
    if (part.m_bgColor.isEmpty() && part.m_textColor.isEmpty())
        return;
    QJsonArray properties;
    if (!part.m_bgColor.isEmpty())
        properties.append(QJsonArray{QStringLiteral("background-color"), part.m_bgColor});
    if (!part.m_textColor.isEmpty())
        properties.append(QJsonArray{QStringLiteral("color"), part.m_textColor});
    if (part.HasImage())
        properties.append(QJsonArray{QStringLiteral("background-image"), part.GetImageUrl()});
    RunLookScript(Call(kEditRuleScript, {part.m_selector, properties}));
}

void CHtmlBaseCtrl::SetRuleProperty(const QString& selector, const QString& property, const QString& value)
{
    // The script looks the property up by its bare name, so "left:" has to become "left".
    QString name = property.trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    RunLookScript(Call(kEditRuleScript, {selector, QJsonArray{QJsonArray{name, value}}}));
}
