/*
 * Builds the text of scripts that read and change a page's DOM; running them is left to the
 * caller. Call puts the helpers in front of one operation, so the script also works in a fresh
 * document, and where window.__kv exists the helpers return at once. The operations share state in
 * that window: the refs map, which walk refills and setTextOf uses up, and __kvDoc, the separate
 * document that parse sets and release removes. For operations that take it, a true first argument
 * means that document instead of the page. Run uses none of this and evaluates the caller's own
 * source.
 */
#include "uiframework/browser/html_dom_script.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

namespace {

// The helpers are defined once per document (they live in the isolated world's window) and then reused.
//
// Element look-up by name and index: a negative index asks for the element with that id first; index -1 then
// takes a wholly numeric name as a position among all elements, any other name finds nothing (never some other
// element); an index of 0 or more is the index-th element whose id or name is the name. The top document is
// searched first, then each of its frames (one level).
constexpr char kHelpers[] = R"JS(
(function () {
  if (window.__kv) return;
  var kv = {};
  kv.refs = new Map();
  kv.nextRef = 1;
  kv.doc = function (det) { return det ? (window.__kvDoc || null) : document; };
  kv.frames = function (d) {
    var out = [];
    var list = d.querySelectorAll('frame,iframe');
    for (var i = 0; i < list.length; ++i) {
      try { var c = list[i].contentDocument; if (c) out.push(c); } catch (e) {}
    }
    return out;
  };
  kv.docAt = function (det, path) {
    var d = kv.doc(det);
    for (var i = 0; d && i < path.length; ++i) d = kv.frames(d)[path[i]] || null;
    return d;
  };
  kv.findIn = function (d, name, index) {
    if (index < 0) {
      var byId = d.getElementById(name);
      if (byId) return byId;
    }
    var all = d.getElementsByTagName('*');
    if (index === -1) return /^[0-9]+$/.test(name) ? (all[parseInt(name, 10)] || null) : null;
    var n = 0;
    for (var i = 0; i < all.length; ++i) {
      var e = all[i];
      if (e.id === name || e.getAttribute('name') === name) {
        if (n === index) return e;
        ++n;
      }
    }
    return null;
  };
  kv.find = function (det, name, index) {
    var d = kv.doc(det);
    if (!d) return null;
    var e = kv.findIn(d, name, index);
    if (e) return e;
    var fr = kv.frames(d);
    for (var i = 0; i < fr.length; ++i) {
      e = kv.findIn(fr[i], name, index);
      if (e) return e;
    }
    return null;
  };
  kv.tag = function (e) { return String(e.tagName || '').toUpperCase(); };
  var textTypes = ['text', 'password', 'hidden', 'search', 'email', 'url', 'tel', 'number'];
  kv.isTextInput = function (e) {
    return kv.tag(e) === 'INPUT' && textTypes.indexOf(String(e.type).toLowerCase()) >= 0;
  };
  kv.isCheck = function (e) {
    var t = String(e.type).toLowerCase();
    return kv.tag(e) === 'INPUT' && (t === 'checkbox' || t === 'radio');
  };
  kv.same = function (a, b) { return String(a).toLowerCase() === String(b).toLowerCase(); };
  // Text inputs of a name: the lookups -1 (without index), 0, 1, ... until one is a text input.
  kv.textInput = function (det, name, useIndex) {
    for (var i = useIndex ? 0 : -1; ; ++i) {
      var e = kv.find(det, name, i);
      if (!e) {
        if (i === -1) continue;
        return null;
      }
      if (kv.isTextInput(e)) return e;
    }
  };
  kv.select = function (det, name, index) {
    var e = kv.find(det, name, index);
    return e && kv.tag(e) === 'SELECT' ? e : null;
  };
  kv.info = function (e) {
    var h = kv.nextRef++;
    kv.refs.set(h, e);
    var t = kv.tag(e);
    var attrs = {};
    for (var i = 0; i < e.attributes.length; ++i) attrs[e.attributes[i].name.toLowerCase()] = e.attributes[i].value;
    var url = t === 'A' ? e.href : (t === 'IMG' || t === 'INPUT') ? e.src : t === 'OBJECT' ? e.data : '';
    return {
      handle: h, tag: t, id: e.id || '', name: e.getAttribute('name') || '', attrs: attrs, url: url || '',
      text: t === 'A' ? (e.innerText || e.textContent || '') : '',
      width: t === 'IMG' ? e.width : 0, height: t === 'IMG' ? e.height : 0
    };
  };
  kv.source = function (d) {
    var text = d.body ? d.body.outerHTML : '';
    var fr = kv.frames(d);
    for (var i = 0; i < fr.length; ++i) text += kv.source(fr[i]);
    return text;
  };

  var ops = {};
  ops.set = function (det, name, index, what, value) {
    var e = kv.find(det, name, index);
    if (!e) return false;
    var t = kv.tag(e);
    switch (what) {
    case 'text': e.innerText = value; return true;
    case 'html': e.innerHTML = value; return true;
    case 'title': e.title = value; return true;
    case 'imgSrc': if (t !== 'IMG') return false; e.src = value; return true;
    case 'imgAlt': if (t !== 'IMG') return false; e.alt = value; return true;
    case 'inputSrc': if (t !== 'INPUT') return false; e.src = value; return true;
    case 'inputAlt': if (t !== 'INPUT') return false; e.alt = value; return true;
    case 'href': if (t !== 'A') return false; e.href = value; return true;
    }
    return false;
  };
  ops.setImage = function (det, name, index, src, width, height) {
    var e = kv.find(det, name, index);
    if (!e || kv.tag(e) !== 'IMG') return false;
    e.src = src;
    if (width) e.width = width;
    if (height) e.height = height;
    return true;
  };
  ops.get = function (det, name, index, what) {
    var e = kv.find(det, name, index);
    if (!e) return null;
    return what === 'html' ? e.innerHTML : (e.innerText || '');
  };
  ops.setInputText = function (det, name, useIndex, value) {
    var e = kv.textInput(det, name, useIndex);
    if (!e) return false;
    e.value = value;
    return true;
  };
  ops.getInputText = function (det, name, useIndex) {
    var e = kv.textInput(det, name, useIndex);
    return e ? e.value : null;
  };
  ops.setCheck = function (det, name, useIndex, checked) {
    var e = kv.find(det, name, useIndex ? 0 : -1);
    if (!e || !kv.isCheck(e)) return false;
    e.checked = checked;
    return true;
  };
  ops.getCheck = function (det, name, useIndex) {
    var e = kv.find(det, name, useIndex ? 0 : -1);
    if (!e || !kv.isCheck(e)) return null;
    return {checked: e.checked, value: e.getAttribute('value') || ''};
  };
  ops.checkByValue = function (det, name, value) {
    var matched = false;
    for (var i = 0; ; ++i) {
      var e = kv.find(det, name, i);
      if (!e) break;
      if (!kv.isCheck(e)) continue;
      e.checked = kv.same(e.value, value);
      matched = matched || e.checked;
    }
    return matched;
  };
  ops.addOption = function (det, name, index, text, value, select) {
    var e = kv.select(det, name, index);
    if (!e) return false;
    var option = e.ownerDocument.createElement('OPTION');
    if (value !== null) option.value = value;
    option.text = text;
    e.appendChild(option);
    if (select) e.selectedIndex = e.options.length - 1;
    return true;
  };
  ops.selectOption = function (det, name, index, text, value) {
    var e = kv.select(det, name, index);
    if (!e) return false;
    for (var i = 0; i < e.options.length; ++i) {
      var o = e.options[i];
      if ((text !== null && kv.same(o.text, text)) || (value !== null && kv.same(o.value, value))) {
        e.selectedIndex = i;
        return true;
      }
    }
    return false;
  };
  ops.getSelected = function (det, name, index) {
    var e = kv.select(det, name, index);
    if (!e || e.selectedIndex < 0) return null;
    var o = e.options[e.selectedIndex];
    return {text: o.text, value: o.value};
  };
  // Elements of the document at `path` (all, or those of one tag), in document order; null when there is no such
  // document, 'error' when reading it failed. Handles of an earlier walk stop working.
  ops.walk = function (det, path, tag) {
    var d = kv.docAt(det, path);
    if (!d) return null;
    kv.refs.clear();
    try {
      var list = d.getElementsByTagName(tag || '*');
      var out = [];
      for (var i = 0; i < list.length; ++i) out.push(kv.info(list[i]));
      return out;
    } catch (e) {
      return 'error';
    }
  };
  ops.frameCount = function (det, path) {
    var d = kv.docAt(det, path);
    return d ? kv.frames(d).length : -1;
  };
  ops.setTextOf = function (handle, text) {
    var e = kv.refs.get(handle);
    if (!e) return false;
    kv.refs.delete(handle);
    e.innerText = text;
    return true;
  };
  ops.source = function (det) {
    var d = kv.doc(det);
    return d ? kv.source(d) : '';
  };
  ops.title = function (det) {
    var d = kv.doc(det);
    return d ? d.title : '';
  };
  // A document of its own, parsed without running any of its scripts.
  ops.parse = function (html) {
    window.__kvDoc = new DOMParser().parseFromString(html, 'text/html');
    return !!window.__kvDoc;
  };
  ops.release = function () {
    delete window.__kvDoc;
    return true;
  };
  kv.ops = ops;
  window.__kv = kv;
})();
)JS";

// Runs a script in the window of a document and, when asked, of the frames below it; answers the last run.
constexpr char kRunner[] = R"JS(
(function (src, path, withFrames) {
  function frames(d) {
    var out = [];
    var list = d.querySelectorAll('frame,iframe');
    for (var i = 0; i < list.length; ++i) {
      try { var c = list[i].contentDocument; if (c) out.push(c); } catch (e) {}
    }
    return out;
  }
  function plain(v) {
    if (v === undefined || v === null) return null;
    var t = typeof v;
    if (t === 'number' || t === 'string' || t === 'boolean') return v;
    try { return JSON.parse(JSON.stringify(v)); } catch (e) { return String(v); }
  }
  function run(d) {
    var w = d.defaultView;
    if (!w) return {ok: false, error: 'no window'};
    try { return {ok: true, value: plain(w.eval(src))}; } catch (e) { return {ok: false, error: String(e)}; }
  }
  var d = document;
  for (var i = 0; d && i < path.length; ++i) d = frames(d)[path[i]] || null;
  if (!d) return {ok: false, error: 'no document'};
  if (!withFrames) return run(d);
  var last = null;
  (function visit(doc) {
    last = run(doc);
    var fr = frames(doc);
    for (var j = 0; j < fr.length; ++j) visit(fr[j]);
  })(d);
  return last;
})
)JS";

// A JSON document has an array or an object at its top, so even a single value comes here inside
// an array. The result doubles as a JavaScript array literal: quotes, backslashes and line breaks
// inside strings are escaped, so no argument can end its string early. The compact form adds no
// spaces or line breaks around the values, and Quote relies on that when it cuts off one character
// at each end. Other letters stay as UTF-8, hence fromUtf8. An empty array gives [], which apply
// takes as no arguments.
QString Json(const QJsonArray& values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

} // namespace

// The operation name goes into the script as it is, so it must be a key of the ops table. The
// arguments become its parameters by position: "get" with [false, "total", -1, "text"] ends the
// script with window.__kv.ops.get.apply(null, [false,"total",-1,"text"]); and the value of that
// call is the script's result. For addOption and selectOption pass null for a value not wanted,
// since an empty string counts as a value and a missing argument is undefined, not null. Handles
// are numbered onwards across walks, so an old one finds nothing rather than another element.
QString CHtmlDomScript::Call(const char* op, const QJsonArray& args)
{
    return QString::fromUtf8(kHelpers) + QStringLiteral("window.__kv.ops.") + QString::fromLatin1(op) +
        QStringLiteral(".apply(null, ") + Json(args) + QStringLiteral(");");
}

// The source travels as a JSON string and is evaluated in the global scope of the chosen
// document's window. The path holds one index per level, counting only frames whose document can
// be reached: [1,0] is the first such frame inside the second one of the page, and an empty path
// is the page itself. The script yields an object: "1+1" gives ok true and value 2, an exception
// gives ok false and its text. With withFrames the document runs first, then its frames depth
// first, so an error in an earlier document does not show in the answer.
QString CHtmlDomScript::Run(const QString& source, const QJsonArray& framePath, bool withFrames)
{
    return QString::fromUtf8(kRunner) + QStringLiteral(".apply(null, ") +
        Json(QJsonArray{source, framePath, withFrames}) + QStringLiteral(");");
}

// Makes a JavaScript string literal, for text placed inside a script. The eight characters of say
// "hi" become the array ["say \"hi\""] of 14 characters, and dropping the bracket at each end
// leaves the 12 of "say \"hi\"". The quotes are part of the result, so the caller adds none; empty
// text gives "". A source for Run still needs this for text inside it: Run encodes the source as a
// whole, and that layer is gone by the time the source is evaluated.
QString CHtmlDomScript::Quote(const QString& text)
{
    const QString array = Json(QJsonArray{text});
    return array.mid(1, array.size() - 2);
}
