// A shown tooltip stays beside the mouse while the page scrolls.
window.addEventListener("scroll", function () {
  if (typeof tipShown != "undefined" && tipShown) TipPlace(tipShown);
});
