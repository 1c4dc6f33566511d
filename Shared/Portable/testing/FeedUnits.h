// Pushes one whole text stream into a text receiver, cut into pieces at the
// given ascending positions (one Receive a piece, empty pieces included), for
// tests and fuzz targets that check that the cuts do not matter.
#ifndef KVE_TESTING_FEED_UNITS_H
#define KVE_TESTING_FEED_UNITS_H

#include <cstddef>
#include <vector>

#include "Streams/UTextReceiver.h"

template <class Tag>
void FeedUnits(UTextReceiver<Tag>& receiver, const std::vector<typename Tag::Unit>& input,
               const std::vector<size_t>& cuts) {
  receiver.Start(Tag());
  size_t from = 0;
  for (size_t cut : cuts) {
    receiver.Receive({input.data() + from, input.data() + cut});
    from = cut;
  }
  receiver.Receive({input.data() + from, input.data() + input.size()});
  receiver.ReceiveEnd();
}

#endif
