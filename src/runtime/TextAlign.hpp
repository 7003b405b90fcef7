#pragma once
// Text alignment, shared by text fields and CPU text layout.

namespace rt {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

}  // namespace rt
