#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <utility>

namespace platform::web {

namespace {

// The function-local static is built on first use, so the setter and the exported C function share
// one object whichever runs first.
std::function<void(bool)>& VisibilityFn() {
    static std::function<void(bool)> fn;
    return fn;
}

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_page_install, (), {
    if (Module.tsPageInstalled) return;
    Module.tsPageInstalled = true;
    var html = document.documentElement, body = document.body;
    [html, body].forEach(function(e) {
        e.style.margin = "0";
        e.style.padding = "0";
        e.style.overflow = "hidden";
        e.style.height = "100%";
        e.style.overscrollBehavior = "none";
        e.style.touchAction = "none";
        e.style.userSelect = "none";
        e.style.webkitUserSelect = "none";
        e.style.webkitTouchCallout = "none";
    });
    body.style.background = "#000";
    var c = Module.canvas;
    if (c) {
        c.style.display = "block";
        c.style.margin = "0 auto";
        c.style.touchAction = "none";
        c.style.outline = "none";
        c.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    }
    // No scrolling, pinch or double-tap zoom: the finger aims the gun.
    var stop = function(e) { if (e.cancelable) e.preventDefault(); };
    document.addEventListener("touchmove", stop, {passive : false});
    document.addEventListener("gesturestart", stop, {passive : false});
    document.addEventListener("dblclick", stop, {passive : false});
    document.addEventListener("wheel", function(e) { if (e.ctrlKey) stop(e); }, {passive : false});

    // Browsers start audio suspended until the player touches the page.
    var resume = function() {
        var all = [];
        if (typeof AL !== "undefined" && AL.contexts) {
            for (var id in AL.contexts) {
                var ctx = AL.contexts[id];
                if (ctx && ctx.audioCtx) all.push(ctx.audioCtx);
            }
        }
        // With no audio context yet this starts false, so the listeners stay for a later gesture.
        var running = all.length > 0;
        all.forEach(function(a) {
            if (a.state !== "running") {
                running = false;
                // A refused resume rejects its promise; the empty catch keeps that from surfacing
                // as an unhandled rejection, and the next gesture tries again. Since running is
                // already false, the listeners go only on a later gesture that finds every context
                // running.
                a.resume().catch(function() {});
            }
        });
        if (running) {
            ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(t) {
                // Removal needs the same function and the same capture flag as the registration
                // below, or the listener would stay.
                document.removeEventListener(t, resume, true);
            });
        }
    };
    ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(t) {
        document.addEventListener(t, resume, true);
    });

    document.addEventListener("visibilitychange", function() {
        // Leaving the page can fire both this and pagehide, so the callback may get true twice in
        // a row and must bear the repeat.
        Module._ts_page_visibility(document.visibilityState === "hidden" ? 1 : 0);
    });
    window.addEventListener("pagehide", function() { Module._ts_page_visibility(1); });
});
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, ts_page_fit, (int fixedW, int fixedH, int* drawW, int* drawH, double* cssW, double* cssH), {
    var c = Module.canvas;
    // The room is the content box of the canvas's container: a page that pads it (to keep clear
    // of a notch or a home bar) gets the canvas inside the padding.
    var vw = window.innerWidth, vh = window.innerHeight;
    var box = c && c.parentElement;
    if (box && box !== document.body && box.clientWidth > 0 && box.clientHeight > 0) {
        var cs = getComputedStyle(box);
        vw = box.clientWidth - (parseFloat(cs.paddingLeft) || 0) - (parseFloat(cs.paddingRight) || 0);
        vh = box.clientHeight - (parseFloat(cs.paddingTop) || 0) - (parseFloat(cs.paddingBottom) || 0);
    }
    vw = Math.max(1, Math.floor(vw));
    vh = Math.max(1, Math.floor(vh));
    var w = vw, h = vh, bw, bh;
    if (fixedW > 0 && fixedH > 0) {
        var s = Math.min(vw / fixedW, vh / fixedH);
        w = Math.max(1, Math.floor(fixedW * s));
        h = Math.max(1, Math.floor(fixedH * s));
        bw = fixedW;
        bh = fixedH;
    } else {
        // A phone held upright fills the screen; anything wider gets a 9:16 column.
        if (w * 16 > h * 9 + 8) w = Math.floor(h * 9 / 16);
        var dpr = window.devicePixelRatio || 1;
        bw = Math.max(1, Math.round(w * dpr));
        bh = Math.max(1, Math.round(h * dpr));
    }
    if (c) {
        if (c.style.width !== w + "px") c.style.width = w + "px";
        if (c.style.height !== h + "px") c.style.height = h + "px";
        // Setting the size clears the drawing buffer: only when it changes.
        if (c.width !== bw) c.width = bw;
        if (c.height !== bh) c.height = bh;
    }
    HEAP32[drawW >> 2] = bw;
    HEAP32[drawH >> 2] = bh;
    HEAPF64[cssW >> 3] = w;
    HEAPF64[cssH >> 3] = h;
});
// clang-format on

// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(int, ts_page_covered, (), { return Module.canvasCovered ? 1 : 0; });
// clang-format on

}  // namespace

void WebPage::Install() { ts_page_install(); }

// The references are passed as heap addresses and filled before the call returns, even when the
// page has no canvas.
void WebPage::FitCanvas(int fixedW, int fixedH, int& drawW, int& drawH, double& cssW, double& cssH) {
    ts_page_fit(fixedW, fixedH, &drawW, &drawH, &cssW, &cssH);
}

// Replaces the previous callback; an empty function turns reporting off.
void WebPage::OnVisibility(std::function<void(bool)> fn) { VisibilityFn() = std::move(fn); }

bool WebPage::Covered() { return ts_page_covered() != 0; }

}  // namespace platform::web

// Called by the page's visibility listener.
extern "C" EMSCRIPTEN_KEEPALIVE void ts_page_visibility(int hidden) {
    auto& fn = platform::web::VisibilityFn();
    if (fn) fn(hidden != 0);
}
