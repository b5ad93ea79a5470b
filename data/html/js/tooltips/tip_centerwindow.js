// A tooltip never leaves the window: it moves left or up where it would cross the right or bottom edge.
function TipKeepInWindow(block) {
  var right = window.scrollX + window.innerWidth;
  var bottom = window.scrollY + window.innerHeight;
  var left = parseInt(block.style.left, 10) || 0;
  var top = parseInt(block.style.top, 10) || 0;
  if (left + block.offsetWidth > right) block.style.left = Math.max(window.scrollX, right - block.offsetWidth) + "px";
  if (top + block.offsetHeight > bottom) block.style.top = Math.max(window.scrollY, bottom - block.offsetHeight) + "px";
}
