/*
 * Loads a layered image document through its container's stream, decodes it with psdr_load_stream
 * and exposes each non-group layer as an image named by its group path, such as "ui/buttons/ok".
 * The constructor reads the whole document under a size bound and hands the bytes to the decoder
 * through an in-memory FILE. Adopt then takes ownership of the decoded document and builds both
 * the name map and the top-to-bottom list from its records. Each PsdFileLayer keeps a pointer into
 * the document's layer array, so the document must outlive its layers. OpenStream copies one
 * layer's pixels into a new memory stream on demand.
 */
#include "Core/File/PsdFile.h"

#include "Core/Base/Log.h"
#include "Core/Base/MemoryStream.h"
#include "Core/Base/Paths.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileContainer.h"
#include "Core/File/FileLimits.h"
#include "Core/File/ReadFile.h"
#include "Core/Psd/Psd.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace file
{

PsdFileLayer::PsdFileLayer(const psdr_layer* record, const std::wstring& fullName, int index)
    : mRecord(record)
{
    int x = record->left;
    int y = record->top;
    int w = record->width;
    int h = record->height;
    bool hasImage = true;
    // A name holding "|box" keeps its rectangle but has no image. One holding "|center" becomes a
    // zero-size point at the rectangle's centre: left 10, top 20, 30 by 40 gives the point (25,
    // 40).
    if (fullName.find(L"|box") != std::wstring::npos)
        hasImage = false;
    else if (fullName.find(L"|center") != std::wstring::npos)
    {
        x += w / 2;
        y += h / 2;
        w = h = 0;
        hasImage = false;
    }
    // Assigning through the base-class reference replaces only the ImageInfo part, so mRecord, set
    // in the initializer list, stays as it is.
    static_cast<base::ImageInfo&>(*this) = base::ImageInfo(fullName, x, y, w, h, record->opacity, index,
                                                           hasImage, true, ApplicationImageScale());
}

PsdFile::PsdFile(const std::wstring& path, FileContainer* parent) : ImageContainer(path, parent)
{
    // Without a container there is nothing to read, and the file keeps no layers.
    if (!mParent)
        return;
    // The document is read from the container's stream, so a document inside a pack loads like a loose one.
    std::unique_ptr<base::Stream> stream(mParent->OpenStream(mPath));
    if (!stream)
        return;
    // A size beyond any document (a damaged or foreign file) is refused before it is allocated; a damaged
    // document leaves the container without layers, which their loads say, and one too large says why.
    std::string bytes;
    bool tooLarge = false;
    if (!ReadWholeStream(*stream, bytes, filelimits::kImageDocumentBytes, &tooLarge))
    {
        if (tooLarge)
            base::LogMessage(*base::MainLog::Instance(),
                             L"Image document '%s' refused: %s; it has no layers.\n") %
                mPath % filelimits::LargerThan(filelimits::kImageDocumentBytes, L"an image document");
        return;
    }
    // An empty document yields no layers without reaching the decoder.
    if (bytes.empty())
        return;
    // The FILE reads straight from bytes, so the string must stay alive until fclose, which
    // happens before the constructor returns.
    FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return;
    psdr_document* document = nullptr;
    // The document pointer is adopted only on PSDR_OK; any other status leaves the container
    // without layers.
    const psdr_status status = psdr_load_stream(file, &document, PSDR_LOAD_ALL);
    std::fclose(file);
    if (status == PSDR_OK && document)
        Adopt(document);
}

// Layers are dropped before the document is freed, because each one points into the document's
// layer array.
PsdFile::~PsdFile()
{
    mList.clear();
    mLayers.clear();
    if (mDocument)
        psdr_free(mDocument);
}

// Frees any earlier document and rebuilds the map and list from scratch; a null document, or one
// without layers, leaves both empty.
void PsdFile::Adopt(psdr_document* document)
{
    mList.clear();
    mLayers.clear();
    if (mDocument)
        psdr_free(mDocument);
    mDocument = document;
    if (!document || !document->layers || document->layer_count <= 0)
        return;
    // Records run bottom to top; walking from the top, a group's start comes before its members. Record 0
    // (the bottom layer) is read too: indices stay the record numbers.
    std::vector<std::wstring> groups;
    std::wstring prefix;
    // Joins the open group names into the prefix, so the groups {ui, buttons} give "ui/buttons/".
    auto rebuild = [&]
    {
        prefix.clear();
        for (const std::wstring& g : groups)
            prefix += g + L"/";
    };
    for (int i = document->layer_count - 1; i >= 0; --i)
    {
        const psdr_layer& record = document->layers[i];
        // The name field need not end in a NUL; strnlen stops at the field's size.
        const std::string rawName(record.name, strnlen(record.name, sizeof(record.name)));
        const std::wstring name = base::ToWide(rawName, base::kEncodingAnsi);
        if (record.type == PSDR_LAYER_GROUP)
        {
            groups.push_back(name);
            rebuild();
            continue;
        }
        // An unmatched group end is tolerated: with no open group, nothing is popped.
        if (record.type == PSDR_LAYER_GROUP_END)
        {
            if (!groups.empty())
                groups.pop_back();
            rebuild();
            continue;
        }
        const std::wstring full = prefix + name;
        // When two layers share a full name, only the first builds a PsdFileLayer. Both still push
        // that entry's pointer, so mList can hold the same layer twice.
        auto inserted = mLayers.try_emplace(full, nullptr);
        if (inserted.second)
            inserted.first->second = std::make_unique<PsdFileLayer>(&record, full, i);
        mList.push_back(inserted.first->second.get());
    }
}

// Returns a new stream of the layer's pixels at 4 bytes each, so 100 by 50 gives 20000 bytes. It
// returns null for an unknown name, an empty rectangle, a size past the 32-bit range or a failed
// resize.
base::Stream* PsdFile::OpenStream(const std::wstring& name)
{
    auto it = mLayers.find(name);
    if (it == mLayers.end())
        return nullptr;
    const psdr_layer* record = it->second->mRecord;
    if (record->width <= 0 || record->height <= 0)
        return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height) * 4u;
    // The stream is sized by an unsigned value, so the product is checked in 64 bits before the
    // cast.
    if (bytes > 0xFFFFFFFFull)
        return nullptr;
    auto* stream = new base::MemoryStream();
    stream->Resize(static_cast<unsigned>(bytes), false);
    // A stream that did not reach the requested size is discarded rather than partly filled.
    if (stream->Size() != bytes)
    {
        delete stream;
        return nullptr;
    }
    // A layer the decoder kept no pixels for reads as transparent, so the texture still gets its full size.
    if (record->pixels)
        std::memcpy(stream->GetData(), record->pixels, static_cast<size_t>(bytes));
    else
        std::memset(stream->GetData(), 0, static_cast<size_t>(bytes));
    // Leaves the stream at its start for the reader.
    stream->Seek(0, base::kSeekBegin);
    return stream;
}

// A layer is matched by its full name alone, so *foundIndex is set to the last empty entry of
// extensions and stays untouched if there is none. The result is a new ImageFileInfo built from
// the layer.
ImageFileInfo* PsdFile::FindImage(const std::wstring& name, const wchar_t* const* extensions, unsigned count,
                                  unsigned* foundIndex)
{
    auto it = mLayers.find(name);
    if (it == mLayers.end())
        return nullptr;
    if (extensions && foundIndex)
        for (unsigned i = 0; i < count; ++i)
            if (extensions[i] && extensions[i][0] == 0)
                *foundIndex = i;
    return new ImageFileInfo(base::GetFileName(name), name, this, 1, *it->second);
}

const base::ImageInfo* PsdFile::FindImageInfo(const std::wstring& name) const
{
    auto it = mLayers.find(name);
    return it == mLayers.end() ? nullptr : it->second.get();
}

// Positions follow Adopt's top-to-bottom walk over the records.
const base::ImageInfo* PsdFile::GetImageInfo(unsigned index) const
{
    return index < mList.size() ? mList[index] : nullptr;
}

} // namespace file
