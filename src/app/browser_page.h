#pragma once
// What the browser build tells its page (web/glue.js); defined in browser_loop_web.cpp.
#ifdef __EMSCRIPTEN__
extern "C" {
// The run is over, with this exit code.
void sw_page_game_ended(int code);
// The first frame is on the screen.
void sw_page_first_frame();
// The screen's safe-area inset on a side (0 left, 1 top, 2 right, 3 bottom) in canvas pixels,
// from the page's CSS env(safe-area-inset-*).
int sw_page_safe_area_inset(int side);
}
#endif
