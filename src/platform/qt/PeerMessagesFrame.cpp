/*
 * Turns a PeerFrame into bytes and parses one back from the start of a buffer. Encoding writes the
 * fixed header field by field in little-endian order with Put, then the name bytes, then the data
 * bytes. Decoding refuses a wrong magic or kind as soon as 4 or 5 bytes are there, waits for the
 * full header, checks both size fields against the bounds, and only then waits for the whole
 * frame. It can therefore be called again on a growing buffer after each read.
 */
#include "platform/qt/PeerMessagesFrame.h"

#include <cstring>

namespace platform {

namespace {
// Appends the low `bytes` bytes of value, least significant first, so Put(out, 0x0102, 2) appends
// 0x02 then 0x01; any higher bytes are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// Reverse of Put; p must have at least `bytes` readable bytes.
std::uint64_t Get(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return value;
}
}  // namespace

// Header: magic u32, kind u8, 3 zero bytes, sender u64, wParam u64, lParam i64,
// dwData u64, name size u16, 2 zero bytes, data size u32.
bool EncodePeerFrame(const PeerFrame& frame, std::vector<std::uint8_t>& out) {
  // Checked before out.clear(), so a refused frame leaves out as it was. The checks also make the
  // name size fit its 2-byte field and the data size fit its 4-byte field.
  if (frame.name.size() > kPeerMaxNameSize || frame.data.size() > kPeerMaxDataSize) return false;
  out.clear();
  out.reserve(kPeerFrameHeaderSize + frame.name.size() + frame.data.size());
  Put(out, kPeerFrameMagic, 4);
  Put(out, frame.kind, 1);
  Put(out, 0, 3);
  Put(out, frame.sender, 8);
  Put(out, frame.wParam, 8);
  Put(out, static_cast<std::uint64_t>(frame.lParam), 8);
  Put(out, frame.dwData, 8);
  Put(out, frame.name.size(), 2);
  Put(out, 0, 2);
  Put(out, frame.data.size(), 4);
  out.insert(out.end(), frame.name.begin(), frame.name.end());
  out.insert(out.end(), frame.data.begin(), frame.data.end());
  return true;
}

PeerDecode DecodePeerFrame(const std::uint8_t* buf, std::size_t size, PeerFrame& frame, std::size_t& consumed) {
  consumed = 0;
  // Judge what has arrived as early as possible: garbage is refused before its "length" is awaited.
  if (size >= 4 && Get(buf, 4) != kPeerFrameMagic) return PeerDecode::Bad;
  // The kind byte must lie in Post..Reply (1 to 4); 0 or 5 is Bad without waiting for more.
  if (size >= 5 && (buf[4] < PeerFrame::Post || buf[4] > PeerFrame::Reply)) return PeerDecode::Bad;
  if (size < kPeerFrameHeaderSize) return PeerDecode::NeedMore;
  // The offsets follow the encoding order: 4 + 1 + 3 + 4 × 8 = 40 for the name size, then 2
  // padding bytes, so the data size is at 44. The padding bytes are not checked.
  const std::size_t nameSize = Get(buf + 40, 2);
  const std::size_t dataSize = Get(buf + 44, 4);
  if (nameSize > kPeerMaxNameSize || dataSize > kPeerMaxDataSize) return PeerDecode::Bad;
  const std::size_t total = kPeerFrameHeaderSize + nameSize + dataSize;
  // For example, a 5-byte name and 10 bytes of data give a total of 63, so with 50 bytes buffered
  // this returns NeedMore.
  if (size < total) return PeerDecode::NeedMore;
  frame.kind = static_cast<PeerFrame::Kind>(buf[4]);
  frame.sender = Get(buf + 8, 8);
  frame.wParam = Get(buf + 16, 8);
  frame.lParam = static_cast<std::int64_t>(Get(buf + 24, 8));
  frame.dwData = Get(buf + 32, 8);
  frame.name.assign(reinterpret_cast<const char*>(buf + kPeerFrameHeaderSize), nameSize);
  frame.data.assign(buf + kPeerFrameHeaderSize + nameSize, buf + total);
  // Bytes after total belong to the next frame. consumed stays 0 on NeedMore and Bad.
  consumed = total;
  return PeerDecode::Complete;
}

}  // namespace platform
