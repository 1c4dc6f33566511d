#include "Streams/Transcoder.h"

#include <cstddef>

#include "Streams/Mac/NativeUnicode.h"
#include "Streams/StreamTranscoder.h"
#include "Streams/UStringBuilder.h"

namespace {

template <class To, class From>
AutoUString<To> TranscodeWhole(UStringRef<From> text, size_t initialCapacity) {
  UStringBuilder<To> builder(initialCapacity);
  StreamTranscoder<To, From> transcoder(builder.Receiver());
  transcoder.Start(From());
  transcoder.Receive(text);
  transcoder.ReceiveEnd();
  const ConstArrayOf<typename To::Unit> content = builder.Content();
  return MakeUString(content.Start(), content.End(), To());
}

}  // namespace

AutoUString<UTF8> Transcoder<UTF8, UTF16>::operator()(UStringRef<UTF16> text) const {
  // Twice the source's bytes, rounded down to a multiple of 4: room for the
  // worst case (three bytes a unit), so the builder never grows.
  const size_t sourceBytes = size_t{text.Length()} * sizeof(char16_t);
  return TranscodeWhole<UTF8>(text, (sourceBytes * 2) & ~size_t{3});
}

AutoUString<UTF32> Transcoder<UTF32, UTF8>::operator()(UStringRef<UTF8> text) const {
  // At most one code point a byte.
  return TranscodeWhole<UTF32>(text, text.Length());
}

AutoUString<Local8Bit> Transcoder<Local8Bit, UTF8>::operator()(UStringRef<UTF8> text) const {
  const AutoUString<UTF32> wide = Transcoder<UTF32, UTF8>()(text);
  return MacintoshPlatform::FromNativeUnicode(wide);
}
