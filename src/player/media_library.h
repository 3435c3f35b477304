#pragma once

// Prepares the process for libmpv: it parses numbers with the C locale.
// Call once after the application object exists.
void initMediaLibrary();
