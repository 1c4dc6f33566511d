/*
 * Maps extensions to file types and back through one table, searched front to back, so the earlier
 * row wins in both directions.
 */
#include "Files/FileTypes.h"

#include "Text/Ascii.h"

namespace {

struct Row {
  const char* extension;
  VelmarFileType type;
};

// The first row of a type gives its extension; the empty extension names a
// Site, and Profile and Preferences come after it in swapped order.
constexpr Row kTable[] = {
    {cRESERVED_FILE_EXTENSION_SITE_DEFINITION, VelmarFileType::Masthead},
    {cRESERVED_FILE_EXTENSION_ADVICE_POOL, VelmarFileType::Pool},
    {cRESERVED_FILE_EXTENSION_ADVICE_FILE, VelmarFileType::Advice},
    {cRESERVED_EXTENSION, VelmarFileType::HTML},
    {cRESERVED_EXTENSION_LONG, VelmarFileType::HTML},
    {cRESERVED_FILE_EXTENSION_TEXT, VelmarFileType::Text},
    {cRESERVED_FILE_EXTENSION_SITE_LOG_FILE, VelmarFileType::Log},
    {cRESERVED_FILE_EXTENSION_SITE_BACKUP_LOG_FILE, VelmarFileType::BackLog},
    {cRESERVED_FILE_EXTENSION_DLL, VelmarFileType::Inspector},
    {cRESERVED_FILE_EXTENSION_NOTATION, VelmarFileType::Notation},
    {cRESERVED_FILE_EXTENSION_SITE_DATA, VelmarFileType::Site},
    {cRESERVED_FILE_EXTENSION_PREFERENCES, VelmarFileType::Preferences},
    {cRESERVED_FILE_EXTENSION_PROFILE, VelmarFileType::Profile},
};

}  // namespace

const char* AdviceFileTypes::ExtensionOfType(VelmarFileType type) {
  for (const Row& row : kTable) {
    // HTML has two rows, so it gets ".htm", the first of them.
    if (row.type == type) return row.extension;
  }
  return nullptr;
}

VelmarFileType AdviceFileTypes::TypeOfExtension(ConstData text) {
  for (const Row& row : kTable) {
    // The empty extension first matches the Site row, so Preferences and Profile are never
    // returned from here; ".HTML" matches the ".html" row because case is ignored.
    if (Ascii::EqualIgnoringCase(ConstData(row.extension), text)) return row.type;
  }
  // Any text with no equal row ends here, including a whole file name such as "notes.txt".
  return VelmarFileType::Miscellany;
}
