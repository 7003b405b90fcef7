// The wrapper application's entry point.
#include "runtime/Log.hpp"

int main(int, char**) {
    rt::log("[wrapper] not started yet");
    return 0;
}
