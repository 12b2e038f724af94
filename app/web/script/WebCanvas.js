// The page's side of app/web/WebCanvas.cpp: the functions it calls.
mergeInto(LibraryManager.library, {
  // The page's safe-area insets in CSS pixels (left, top, right, bottom), from an element
  // of the page padded by env(safe-area-inset-*); zeros without it.
  restaurant_safe_area: function(out) {
    var probe = document.getElementById('safe-area');
    var style = probe ? getComputedStyle(probe) : null;
    ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'].forEach(function(side, i) {
      HEAPF32[(out >> 2) + i] = style ? (parseFloat(style[side]) || 0) : 0;
    });
  },

  // Sets *changed to 1 whenever the canvas's size on the page, the device pixel ratio or the
  // safe area may have changed: the window resized, the canvas's or the safe-area probe's
  // box changed, the pixel ratio changed. 0 without ResizeObserver: the page then measures
  // every frame.
  restaurant_watch_layout: function(selector, changed) {
    var mark = function() { HEAP32[changed >> 2] = 1; };
    window.addEventListener('resize', mark);
    if (typeof ResizeObserver === 'undefined') return 0;
    var observer = new ResizeObserver(mark);
    observer.observe(document.querySelector(UTF8ToString(selector)));
    var probe = document.getElementById('safe-area');
    if (probe) observer.observe(probe, {box: 'border-box'});
    var watchRatio = function() {
      var query = matchMedia('(resolution: ' + devicePixelRatio + 'dppx)');
      if (!query.addEventListener) return;
      var onChange = function() {
        query.removeEventListener('change', onChange);
        mark();
        watchRatio();
      };
      query.addEventListener('change', onChange);
    };
    watchRatio();
    return 1;
  }
});
