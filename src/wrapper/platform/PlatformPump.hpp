#pragma once
// The platform's share of one loop turn: finished and progressing HTTP
// requests, and queued native-extension status events, are handed to their
// callbacks here. The wrapper's loop calls it once per frame.

namespace wr {

void pumpPlatform();

}  // namespace wr
