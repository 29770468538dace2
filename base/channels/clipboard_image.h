#pragma once

#include "base/channel.h"

// korvia/clipboard_image: puts an image on the clipboard.
namespace tavi::channels::clipboard_image {

inline constexpr char kName[] = "korvia/clipboard_image";

inline constexpr char kDecodeFailed[] = "decode-failed";

// App to host: the PNG's bytes in Base64; answers whether the clipboard holds an image now.
inline constexpr ChannelMethod<QString, bool> writePng{"writePng"};

}  // namespace tavi::channels::clipboard_image
