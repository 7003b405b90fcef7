#pragma once
// The platform's share of one loop turn: finished and progressing HTTP
// requests, queued native-extension status events and web-view events are
// handed to their callbacks here. The wrapper's loop calls it once per frame.

namespace wr {

void pumpPlatform();

}  // namespace wr
