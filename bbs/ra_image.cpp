// Field access on the byte images of the RemoteAccess files: little-endian
// words and longs at any offset (LIMITS.RA has words at odd offsets), and
// length-prefixed strings whose length byte is never trusted beyond the field.
#include "bbs/ra_unit.h"

#include "platform/text/record_fields.h"

std::uint16_t ImageWord(const std::uint8_t* image, std::size_t offset) { return GetWord(image + offset); }

std::uint32_t ImageLong(const std::uint8_t* image, std::size_t offset) { return GetLong(image + offset); }

std::string ImageString(const std::uint8_t* image, std::size_t size, std::size_t offset,
                        std::size_t capacity) {
  if (offset >= size) return {};
  std::size_t n = image[offset];
  if (n > capacity) n = capacity;
  if (n > size - offset - 1) n = size - offset - 1;
  return std::string(reinterpret_cast<const char*>(image + offset + 1), n);
}

void PutImageWord(std::uint8_t* image, std::size_t offset, std::uint16_t value) { PutWord(image + offset, value); }

void PutImageLong(std::uint8_t* image, std::size_t offset, std::uint32_t value) { PutLong(image + offset, value); }

// Writes the length byte and the characters only: the bytes behind the new
// length are not significant and stay as the BBS left them.
void PutImageString(std::uint8_t* image, std::size_t offset, std::size_t capacity, std::string_view s) {
  std::size_t n = s.size() < capacity ? s.size() : capacity;
  if (n > 255) n = 255;
  image[offset] = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < n; ++i) image[offset + 1 + i] = static_cast<std::uint8_t>(s[i]);
}

std::uint16_t LimitsRecord::Word(std::size_t offset) const {
  if (offset + 2 > Raw.size()) return 0;
  return ImageWord(Raw.data(), offset);
}

void LimitsRecord::SetWord(std::size_t offset, std::uint16_t value) {
  if (offset + 2 > Raw.size()) return;
  PutImageWord(Raw.data(), offset, value);
}

std::string NodeStatusRecord::Name() const { return ImageString(Raw.data(), Raw.size(), 0, 35); }

std::uint8_t NodeStatusRecord::Attribute() const { return Raw[102]; }

std::string ConfigSystemText() {
  return ImageString(ConfigImage.data(), ConfigImage.size(), ConfigRaField::SystemText, 255);
}

std::string MultiChatCommand() {
  return ImageString(ConfigImage.data(), ConfigImage.size(), ConfigRaField::MultiChat, 255);
}

std::string ExitInfoName() {
  return ImageString(ExitInfoImage.data(), ExitInfoImage.size(), ExitInfoField::Name, 35);
}

std::string ExitInfoHandle() {
  return ImageString(ExitInfoImage.data(), ExitInfoImage.size(), ExitInfoField::Handle, 35);
}
