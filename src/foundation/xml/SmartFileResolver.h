#pragma once

#include "foundation/values/Text.h"
#include "foundation/xml/XMLData.h"
#include "platform/FolderItem.h"

#include <optional>

namespace krax::foundation {

// The persistent file references (those of src/filerefs/) read their XML
// through XMLData, so the foundation cannot link to them; XMLData::GetFile and
// XMLData::GetSmartFile reach them through this interface instead. The
// program installs the implementation of src/filerefs/ at start-up
// (filerefs::InstallSmartFileResolver, called from src/main/main.cpp). Until
// then, and in programs that install none, those getters answer none for
// every value they find.
class SmartFileResolver
{
public:
    virtual ~SmartFileResolver() = default;

    // SmartFolderItemTVX::Create from text: a new reference, null for the empty text only.
    virtual SmartFolderItemPtr CreateSmartFile(const Text& text) = 0;
    // SmartFolderItemTVX::GetFile of the reference: the file its stored
    // locations resolve to, none, or a missing file when a path named one.
    virtual std::optional<platform::FolderItem> ResolveSmartFile(filerefs::SmartFolderItemTVX& reference) = 0;

    // The installed resolver, or null.
    static SmartFileResolver* current();
    // Installs a resolver for the rest of the run; it is not owned and must
    // outlive its use. Null uninstalls.
    static void install(SmartFileResolver* resolver);
};

} // namespace krax::foundation
