// Tooltips of the generated pages: TagToTip(id, width) shows the hidden block with that id beside the mouse,
// UnTip() hides it again.
var tipShown = null;
var tipMouseX = 0;
var tipMouseY = 0;

document.addEventListener("mousemove", function (e) {
  tipMouseX = e.pageX;
  tipMouseY = e.pageY;
  if (tipShown) TipPlace(tipShown);
});

function TipPlace(block) {
  block.style.left = (tipMouseX + 12) + "px";
  block.style.top = (tipMouseY + 12) + "px";
  if (typeof TipKeepInWindow == "function") TipKeepInWindow(block);
}

function TagToTip(id, width) {
  var block = document.getElementById(id);
  if (!block) return;
  UnTip();
  block.style.position = "absolute";
  block.style.zIndex = 100;
  if (width) block.style.width = width + "px";
  block.style.display = "block";
  tipShown = block;
  TipPlace(block);
}

function UnTip() {
  if (tipShown) tipShown.style.display = "none";
  tipShown = null;
}
