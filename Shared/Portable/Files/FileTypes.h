// The kinds of file the library knows by their extension.
#ifndef KVE_FILES_FILE_TYPES_H
#define KVE_FILES_FILE_TYPES_H

#include <cstdint>

#include "Text/ConstData.h"

enum class VelmarFileType : uint32_t {
  Masthead = 1,
  Pool = 2,
  Advice = 3,
  HTML = 4,
  Text = 5,
  Log = 6,
  BackLog = 7,
  Inspector = 8,
  Notation = 9,
  Site = 10,
  Profile = 11,
  Preferences = 12,
  Miscellany = 13,  // every name that carries none of the extensions
};

// The extensions, in the order of the table that maps them to types.
inline constexpr char cRESERVED_FILE_EXTENSION_SITE_DEFINITION[] = ".tsm";
inline constexpr char cRESERVED_FILE_EXTENSION_ADVICE_POOL[] = ".tsg";
inline constexpr char cRESERVED_FILE_EXTENSION_ADVICE_FILE[] = ".tsf";
inline constexpr char cRESERVED_EXTENSION[] = ".htm";
inline constexpr char cRESERVED_EXTENSION_LONG[] = ".html";
inline constexpr char cRESERVED_FILE_EXTENSION_TEXT[] = ".txt";
inline constexpr char cRESERVED_FILE_EXTENSION_SITE_LOG_FILE[] = ".log";
inline constexpr char cRESERVED_FILE_EXTENSION_SITE_BACKUP_LOG_FILE[] = ".bkg";
inline constexpr char cRESERVED_FILE_EXTENSION_DLL[] = ".dylib";
inline constexpr char cRESERVED_FILE_EXTENSION_NOTATION[] = ".dat";
inline constexpr char cRESERVED_FILE_EXTENSION_SITE_DATA[] = "";
inline constexpr char cRESERVED_FILE_EXTENSION_PREFERENCES[] = "";
inline constexpr char cRESERVED_FILE_EXTENSION_PROFILE[] = "";

class AdviceFileTypes {
 public:
  static constexpr VelmarFileType Masthead() { return VelmarFileType::Masthead; }
  static constexpr VelmarFileType Pool() { return VelmarFileType::Pool; }
  static constexpr VelmarFileType Advice() { return VelmarFileType::Advice; }
  static constexpr VelmarFileType HTML() { return VelmarFileType::HTML; }
  static constexpr VelmarFileType Text() { return VelmarFileType::Text; }
  static constexpr VelmarFileType Log() { return VelmarFileType::Log; }
  static constexpr VelmarFileType BackLog() { return VelmarFileType::BackLog; }
  static constexpr VelmarFileType Inspector() { return VelmarFileType::Inspector; }
  static constexpr VelmarFileType Notation() { return VelmarFileType::Notation; }
  static constexpr VelmarFileType Site() { return VelmarFileType::Site; }
  static constexpr VelmarFileType Profile() { return VelmarFileType::Profile; }
  static constexpr VelmarFileType Preferences() { return VelmarFileType::Preferences; }
  static constexpr VelmarFileType Miscellany() { return VelmarFileType::Miscellany; }

  // The extension of the first table row with type; null for a type without
  // a row (Miscellany, and any value outside the enumeration).
  static const char* ExtensionOfType(VelmarFileType type);
  // The type of the first row whose extension equals text, ignoring ASCII
  // case; Miscellany when none does. The empty text is a Site's.
  static VelmarFileType TypeOfExtension(ConstData text);
};

#endif
