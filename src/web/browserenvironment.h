#pragma once

namespace hb::web {

// Prepares the embedded web browser; call before the QApplication is created. Run as root, the
// browser's sandbox refuses to start and on a machine without a GPU its GPU process fails, so
// then both are switched off, together with the browser's own background network traffic. The
// browser's report of its configuration stays off the console.
void prepareWebBrowser();

} // namespace hb::web
