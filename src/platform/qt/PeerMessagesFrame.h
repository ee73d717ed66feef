#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One message between processes, as it travels on a peer socket: a fixed
// little-endian header, then the message name, then the data block. Sizes are
// bounded so a broken or hostile peer cannot make the reader hold much.
struct PeerFrame {
  enum Kind : std::uint8_t { Post = 1, Send = 2, CopyData = 3, Reply = 4 };
  Kind kind = Post;
  std::uint64_t sender = 0;    // the sending endpoint's handle
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;     // a reply's result travels here
  std::uint64_t dwData = 0;    // the copy-data kind
  std::string name;            // registered message name (empty for copy-data and replies)
  std::vector<std::uint8_t> data;
};

constexpr std::uint32_t kPeerFrameMagic = 0x314D5056;  // "VPM1"
constexpr std::size_t kPeerFrameHeaderSize = 48;
constexpr std::size_t kPeerMaxNameSize = 256;
constexpr std::size_t kPeerMaxDataSize = 64 * 1024;
constexpr std::size_t kPeerMaxFrameSize = kPeerFrameHeaderSize + kPeerMaxNameSize + kPeerMaxDataSize;

// False when the frame exceeds the bounds above (nothing is written then).
bool EncodePeerFrame(const PeerFrame& frame, std::vector<std::uint8_t>& out);

enum class PeerDecode { NeedMore, Bad, Complete };
// Looks at the start of buf. Complete: frame filled and consumed = its size.
// Bad: wrong magic, unknown kind or sizes beyond the bounds; the connection is dropped.
PeerDecode DecodePeerFrame(const std::uint8_t* buf, std::size_t size, PeerFrame& frame, std::size_t& consumed);

}  // namespace platform
