# Proof that the layers hold: each probe is a scratch source of one area that
# includes a header of an area above it (or of the test helpers), built on
# demand by a test that expects the compiler to find no such header. One
# probe that includes a header of every area below Files shows that the
# probes themselves build when they keep to the rules.
#
# Probes are never part of "all"; their tests build them in this build tree,
# one at a time.
set(kve_layering_probes
  # name                  area       header it must not see
  "TextSeesNoStreams      Text       Streams/DataReceiver.h"
  "TextSeesNoTestHelpers  Text       testing/TemporaryDirectory.h"
  "StreamsSeesNoTime      Streams    Time/Instant.h"
  "PlatformSeesNoStreams  Platform   Streams/LineMaker.h"
  "ProcessesSeesNoFiles   Processes  Files/FileLocation.h"
  "TimeSeesNoFiles        Time       Files/FileLocation.h"
  "XMLSeesNoPlatform      XML        Platform/PlatformString.h"
  "FilesSeesNoXML         Files      XML/XMLWriterPL.h")

foreach(probe IN LISTS kve_layering_probes)
  string(REGEX MATCHALL "[^ ]+" fields "${probe}")
  list(GET fields 0 name)
  list(GET fields 1 area)
  list(GET fields 2 header)
  kve_include_probe(Layering.${name} KVEPortable${area} fails ${header})
endforeach()
kve_include_probe(Layering.FilesSeesEveryLowerArea KVEPortableFiles builds
                  Text/ConstData.h Streams/DataReceiver.h Platform/PlatformString.h Time/Instant.h)
