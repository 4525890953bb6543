/*
 * Builds layered-document bytes in memory for tests and loads them back through psdr_load_stream.
 * Bytes appends big-endian fields, and packBitsRow, deflate, predict and encodePlanes turn decoded
 * planes into channel data. Channel, Layer and Document describe what write serialises in file
 * order: header, colour-mode data, resources, layer and mask section, then the merged image. Each
 * length the writer stores is measured from the bytes it covers, so a test that wants a wrong
 * length patches the finished output. load hands a byte range to the loader as a stdio stream, and
 * Loaded frees the result when a test ends.
 */
#pragma once
// A small layered-document writer for fixtures the corpus lacks, and a loader over memory.

#include "Core/Psd/Psd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

namespace psdtest
{

// Growable big-endian buffer. Each appender returns the buffer, so calls chain.
struct Bytes
{
    std::vector<uint8_t> d;
    // Keeps only the low 8 bits of v.
    Bytes& u8(uint32_t v)
    {
        d.push_back(uint8_t(v));
        return *this;
    }
    // High byte first: u16(0x1234) appends 0x12 then 0x34, and u32 likewise puts its high half
    // first.
    Bytes& u16(uint32_t v) { return u8(v >> 8).u8(v); }
    Bytes& u32(uint32_t v) { return u16(v >> 16).u16(v); }
    // Appends the double's IEEE 754 bits as eight big-endian bytes.
    Bytes& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return u32(uint32_t(bits >> 32)).u32(uint32_t(bits));
    }
    // Copies exactly four characters and no terminator, so keys such as "mul " keep their trailing
    // space.
    Bytes& key(const char* k)
    {
        for (int i = 0; i < 4; ++i)
            u8(uint8_t(k[i]));
        return *this;
    }
    Bytes& raw(const std::vector<uint8_t>& v)
    {
        d.insert(d.end(), v.begin(), v.end());
        return *this;
    }
    Bytes& raw(const Bytes& b) { return raw(b.d); }
    Bytes& zeros(size_t n)
    {
        d.insert(d.end(), n, 0);
        return *this;
    }
    // A length-prefixed block: 32-bit length then the bytes.
    Bytes& block(const Bytes& b)
    {
        // The length excludes itself, and no padding is added.
        u32(uint32_t(b.d.size()));
        return raw(b);
    }
    size_t size() const { return d.size(); }
};

// A run of 3 to 128 equal bytes becomes 257 - run followed by the byte. Anything else becomes a
// literal of up to 128 bytes headed by its length - 1. Row 5,5,5,5,1,2 gives 253,5 then 1,1,2.
inline std::vector<uint8_t> packBitsRow(const uint8_t* p, size_t n)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < n)
    {
        size_t run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i])
            ++run;
        // Runs of one or two equal bytes stay in a literal.
        if (run >= 3)
        {
            out.push_back(uint8_t(257 - run));
            out.push_back(p[i]);
            i += run;
            continue;
        }
        size_t start = i, len = 0;
        while (i < n && len < 128)
        {
            // A literal ends just before three equal bytes, so the next pass can encode them as a
            // repeat.
            if (i + 2 < n && p[i] == p[i + 1] && p[i] == p[i + 2])
                break;
            ++i;
            ++len;
        }
        out.push_back(uint8_t(len - 1));
        out.insert(out.end(), p + start, p + start + len);
    }
    return out;
}

inline std::vector<uint8_t> deflate(const std::vector<uint8_t>& in)
{
    // compressBound gives the largest zlib output for this input, and the buffer then shrinks to
    // the size compress reports.
    uLongf size = compressBound(uLong(in.size()));
    std::vector<uint8_t> out(size);
    compress(out.data(), &size, in.data(), uLong(in.size()));
    out.resize(size);
    return out;
}

// Horizontal differencing of rows of `width` samples (1 or 2 bytes each).
inline std::vector<uint8_t> predict(std::vector<uint8_t> p, size_t width, int depth)
{
    if (depth == 16)
    {
        // Each row is walked from its last sample down to index 1, so every difference uses a
        // previous sample that has not yet changed. Sixteen-bit samples are big-endian and wrap
        // modulo 65536, and a partial row at the end is left unchanged.
        for (size_t at = 0; at + width * 2 <= p.size(); at += width * 2)
            for (size_t i = width - 1; i >= 1; --i)
            {
                uint16_t cur = uint16_t(p[at + 2 * i] << 8 | p[at + 2 * i + 1]);
                uint16_t prev = uint16_t(p[at + 2 * i - 2] << 8 | p[at + 2 * i - 1]);
                uint16_t v = uint16_t(cur - prev);
                p[at + 2 * i] = uint8_t(v >> 8);
                p[at + 2 * i + 1] = uint8_t(v);
            }
    }
    else
    {
        // Eight-bit rows work the same way: 10,12,15 becomes 10,2,3.
        for (size_t at = 0; at + width <= p.size(); at += width)
            for (size_t i = width - 1; i >= 1; --i)
                p[at + i] = uint8_t(p[at + i] - p[at + i - 1]);
    }
    return p;
}

// Encoded channel data (without the compression word) of planes of `rows` rows.
// PackBits puts every row count of all planes first, as the merged image does.
inline std::vector<uint8_t> encodePlanes(int method, const std::vector<std::vector<uint8_t>>& planes,
                                         size_t rows, size_t rowBytes, size_t samples, int depth)
{
    std::vector<uint8_t> all;
    for (const auto& p : planes)
        all.insert(all.end(), p.begin(), p.end());
    // Method 0 is the planes concatenated, 2 is zlib over all of them, 3 is zlib over each plane's
    // differenced rows, and any other value falls through to PackBits. Rows and rowBytes matter
    // only for PackBits.
    if (method == 0)
        return all;
    if (method == 2)
        return deflate(all);
    if (method == 3)
    {
        std::vector<uint8_t> pred;
        for (const auto& p : planes)
        {
            auto q = predict(p, samples, depth);
            pred.insert(pred.end(), q.begin(), q.end());
        }
        return deflate(pred);
    }
    // PackBits output is a table of 16-bit compressed sizes for every row of every plane, followed
    // by all the rows' bytes in the same order.
    Bytes table, data;
    for (const auto& p : planes)
        for (size_t r = 0; r < rows; ++r)
        {
            auto row = packBitsRow(p.data() + r * rowBytes, rowBytes);
            table.u16(uint32_t(row.size()));
            data.raw(row);
        }
    return table.raw(data).d;
}

// One channel of a layer record. Id -2 is sized from the layer's maskWidth and maskHeight, and
// every other id from the layer bounds.
struct Channel
{
    Channel() = default;
    Channel(int16_t i, std::vector<uint8_t> p, int m = 0) : id(i), plane(std::move(p)), method(m) {}
    int16_t id = 0;
    std::vector<uint8_t> plane; // decoded plane
    // Written as the channel's 16-bit compression word, and passed to encodePlanes as its method.
    int method = 0;
    std::vector<uint8_t> override; // when set, written as the channel data instead
    bool overrideSet = false;
};

struct Layer
{
    // Bounds in document coordinates: width is right - left and height is bottom - top.
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::string name = "L";
    std::vector<Channel> channels;
    // Written after the blend key, with clipping and filler bytes of 0 between them.
    uint8_t opacity = 255, flags = 0;
    Bytes mask;     // whole mask record after its length (empty: length 0)
    Bytes blending; // whole blending-range record after its length (empty: length 0)
    std::vector<std::pair<std::string, Bytes>> blocks; // additional information
    int32_t maskWidth = 0, maskHeight = 0;             // for the -2 channel's encoding
};

struct Document
{
    int32_t width = 4, height = 4;
    // Header fields: channel count, bits per channel and colour mode.
    uint16_t channels = 3, depth = 8, mode = 3;
    Bytes colourModeData;
    // Image resources as id and payload. Each is written with an empty name and padded to even
    // length.
    std::vector<std::pair<uint16_t, Bytes>> resources;
    // When false, the layer and mask section is written with length 0.
    bool layerSection = true;
    std::vector<Layer> layers;
    // Stores the layer count negated.
    bool negateCount = false;
    // Written after the global mask length, without padding.
    std::vector<std::pair<std::string, Bytes>> globalBlocks;
    int mergedMethod = 0;
    std::vector<std::vector<uint8_t>> merged; // planes; zero planes when empty
};

inline size_t rowBytesFor(int depth, int width)
{
    // Depth 1 packs eight pixels per byte, so width 10 needs 2 bytes. Sixteen bits take 2 bytes
    // per pixel, and other depths take 1.
    return depth == 1 ? size_t(width + 7) / 8 : size_t(width) * (depth == 16 ? 2 : 1);
}

inline std::vector<uint8_t> write(const Document& doc)
{
    Bytes out;
    // 26 bytes: signature, version 1, six reserved bytes, channels, height before width, depth and
    // mode.
    out.key("8BPS").u16(1).zeros(6).u16(doc.channels).u32(uint32_t(doc.height)).u32(uint32_t(doc.width));
    out.u16(doc.depth).u16(doc.mode);
    out.block(doc.colourModeData);
    Bytes res;
    for (const auto& [id, data] : doc.resources)
    {
        // An empty name is written as a zero 16-bit word. The pad byte for odd data is not counted
        // in the length.
        res.key("8BIM").u16(id).u16(0).u32(uint32_t(data.size())).raw(data);
        if (data.size() & 1)
            res.u8(0);
    }
    out.block(res);
    Bytes section;
    if (doc.layerSection)
    {
        Bytes info;
        int16_t count = int16_t(doc.layers.size());
        info.u16(uint16_t(doc.negateCount ? -count : count));
        Bytes images;
        for (const Layer& l : doc.layers)
        {
            // Records come first and all channel data after them, so each record notes its
            // channels' lengths while the data waits in images.
            info.u32(uint32_t(l.top)).u32(uint32_t(l.left)).u32(uint32_t(l.bottom)).u32(uint32_t(l.right));
            info.u16(uint16_t(l.channels.size()));
            std::vector<Bytes> datas;
            for (const Channel& c : l.channels)
            {
                Bytes cd;
                cd.u16(uint16_t(c.method));
                if (c.overrideSet)
                    cd.raw(c.override);
                else
                {
                    bool mask = c.id == -2;
                    // The -2 channel is encoded at the mask size, and every other channel at the
                    // layer size.
                    int w = mask ? l.maskWidth : l.right - l.left;
                    int h = mask ? l.maskHeight : l.bottom - l.top;
                    cd.raw(encodePlanes(c.method, {c.plane}, size_t(h), rowBytesFor(doc.depth, w), size_t(w),
                                        doc.depth));
                }
                // The length includes the 2-byte compression word.
                info.u16(uint16_t(c.id)).u32(uint32_t(cd.size()));
                datas.push_back(cd);
            }
            info.key("8BIM").key("norm").u8(l.opacity).u8(0).u8(l.flags).u8(0);
            Bytes extra;
            extra.block(l.mask).block(l.blending);
            Bytes name;
            // The length byte counts only the characters. With padding, length byte plus name fill
            // a multiple of 4, so "abcde" takes 8 bytes.
            name.u8(uint32_t(l.name.size()));
            for (char ch : l.name)
                name.u8(uint8_t(ch));
            while (name.size() % 4)
                name.u8(0);
            extra.raw(name);
            for (const auto& [k, b] : l.blocks)
            {
                // An odd payload gains a pad byte that is not counted in the block length.
                extra.key("8BIM").key(k.c_str()).u32(uint32_t(b.size())).raw(b);
                if (b.size() & 1)
                    extra.u8(0);
            }
            info.block(extra);
            for (const Bytes& cd : datas)
                images.raw(cd);
        }
        info.raw(images);
        // The layer info is padded to even length, and the pad is counted in the info length.
        if (info.size() & 1)
            info.u8(0);
        section.block(info);
        section.u32(0); // global mask
        for (const auto& [k, b] : doc.globalBlocks)
            section.key("8BIM").key(k.c_str()).u32(uint32_t(b.size())).raw(b);
    }
    out.block(section);
    std::vector<std::vector<uint8_t>> planes = doc.merged;
    const size_t rb = rowBytesFor(doc.depth, doc.width);
    if (planes.empty())
        planes.assign(doc.channels, std::vector<uint8_t>(rb * size_t(doc.height), 0));
    out.u16(uint16_t(doc.mergedMethod));
    // The merged image has one compression word for all channels. PackBits puts channels times
    // height row sizes first.
    out.raw(encodePlanes(doc.mergedMethod, planes, size_t(doc.height), rb, size_t(doc.width), doc.depth));
    return out.d;
}

// Loads a document from the first size bytes at bytes through a stdio memory stream.
inline psdr_status load(const uint8_t* bytes, size_t size, psdr_document** out, int tag = 0)
{
    if (size == 0)
    {
        // fmemopen refuses a zero-sized buffer; an empty temporary file stands in.
        std::FILE* f = std::tmpfile();
        psdr_status s = psdr_load_stream(f, out, tag);
        std::fclose(f);
        return s;
    }
    // fmemopen reads straight from bytes, which must outlive the load. It takes a non-const
    // buffer, but with mode "rb" the buffer is only read.
    std::FILE* f = fmemopen(const_cast<uint8_t*>(bytes), size, "rb");
    psdr_status s = psdr_load_stream(f, out, tag);
    std::fclose(f);
    return s;
}

inline psdr_status load(const std::vector<uint8_t>& bytes, psdr_document** out, int tag = 0)
{
    return load(bytes.data(), bytes.size(), out, tag);
}

// Owns a loaded document for the length of a test.
struct Loaded
{
    psdr_document* doc = nullptr;
    psdr_status status = 0;
    // Loads on construction, and status holds the result.
    explicit Loaded(const std::vector<uint8_t>& bytes, int tag = 0) { status = load(bytes, &doc, tag); }
    // Frees the document whatever the status, and the result of psdr_free is not checked.
    ~Loaded() { psdr_free(doc); }
    // Copying is forbidden, so one document is never freed twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

} // namespace psdtest
