/*
 * Runs deferred texture decodes on a small pool of threads. Each fill is a shared Fill kept in a
 * map by texture, with the texture also in a queue while it is Queued; under the one mutex a fill
 * moves Queued, Running, Done, and Decode runs with the lock released by whichever thread marked
 * it Running. Workers start on the first OnPresented; Complete, on the main thread, either decodes
 * a still-queued fill itself or waits on the done condition, then creates the device texture.
 * Cancel removes an entry once no thread is decoding it.
 */
#include "Core/Render/TextureFills.h"

#include "Core/Base/Cpus.h"
#include "Core/Base/Log.h"
#include "Core/Render/HitMask.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/Texture.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <vector>

namespace render
{

namespace
{
struct Fill
{
    enum class Step
    {
        Queued,
        Running,
        Done
    };

    std::unique_ptr<ImageData> image;
    int32_t compression = 0;
    uint32_t pitch = 0;
    uint32_t size = 0;
    std::wstring name;
    Texture::DecodeFailed failed;
    Step step = Step::Queued;
    std::unique_ptr<uint8_t[]> pixels;
    HitMask mask;
    VNResultEnum result = VN_FAIL;

    // Any thread; the fill is this thread's alone while Running.
    void Decode()
    {
        const auto width = static_cast<uint32_t>(image->GetWidth());
        const auto height = static_cast<uint32_t>(image->GetHeight());
        pixels.reset(new (std::nothrow) uint8_t[size]);
        result = VN_FAIL;
        if (pixels)
        {
            try
            {
                mask.Resize(width * height, false);
                result = image->CopyPixels(pitch, pixels.get(), &mask);
            }
            catch (const std::bad_alloc&)
            {
                result = VN_FAIL;
            }
        }
        // The image is released whatever the outcome, on the thread that decoded it.
        image.reset();
    }
};
} // namespace

struct TextureFills::State
{
    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable done;
    std::deque<Texture*> queue;
    std::unordered_map<Texture*, std::shared_ptr<Fill>> fills;
    std::vector<std::thread> workers;
    bool started = false;
    bool stopping = false;

    void Work()
    {
        std::unique_lock lock(mutex);
        for (;;)
        {
            // Stopping is checked before the queue, so queued decodes stay queued for Complete to
            // do on demand.
            work.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            // No queue entry outlives its map entry: Defer adds both under the lock, and Complete
            // and Cancel take the texture out of the queue before erasing the map entry.
            const std::shared_ptr<Fill> fill = fills[queue.front()];
            queue.pop_front();
            fill->step = Fill::Step::Running;
            lock.unlock();
            fill->Decode();
            lock.lock();
            fill->step = Fill::Step::Done;
            // All waiters are woken, since Complete and Cancel may each be waiting on a different
            // fill.
            done.notify_all();
        }
    }
};

TextureFills& TextureFills::Instance()
{
    static TextureFills fills;
    return fills;
}

TextureFills::TextureFills() : mState(std::make_unique<State>()) {}

TextureFills::~TextureFills()
{
    Stop();
}

void TextureFills::Stop()
{
    {
        std::lock_guard lock(mState->mutex);
        // Set under the lock so a worker between its predicate check and its wait cannot miss the
        // notify.
        mState->stopping = true;
    }
    mState->work.notify_all();
    for (std::thread& worker : mState->workers)
        worker.join();
    mState->workers.clear();
    std::lock_guard lock(mState->mutex);
    // Both flags are reset so the next OnPresented starts a fresh set of workers.
    mState->stopping = false;
    mState->started = false;
}

void TextureFills::Defer(Texture* texture, std::unique_ptr<ImageData> image, int32_t compression,
                         uint32_t pitch, uint32_t size, const std::wstring& name,
                         Texture::DecodeFailed failed)
{
    auto fill = std::make_shared<Fill>();
    fill->image = std::move(image);
    fill->compression = compression;
    fill->pitch = pitch;
    fill->size = size;
    fill->name = name;
    fill->failed = std::move(failed);
    {
        std::lock_guard lock(mState->mutex);
        // Map entry and queue entry are written together under the lock, so a worker never pops a
        // texture it cannot find.
        mState->fills[texture] = std::move(fill);
        mState->queue.push_back(texture);
    }
    mState->work.notify_one();
}

VNResultEnum TextureFills::Complete(Texture* texture)
{
    std::shared_ptr<Fill> fill;
    {
        std::unique_lock lock(mState->mutex);
        const auto it = mState->fills.find(texture);
        if (it == mState->fills.end())
            return VN_OK;
        fill = it->second;
        // A fill no worker has taken is removed from the queue and decoded here on the main thread
        // instead of waiting for a worker.
        if (fill->step == Fill::Step::Queued)
        {
            std::erase(mState->queue, texture);
            fill->step = Fill::Step::Running;
            lock.unlock();
            fill->Decode();
            lock.lock();
            fill->step = Fill::Step::Done;
        }
        // Returns at once for a fill decoded just above; otherwise waits for the worker that runs
        // it.
        mState->done.wait(lock, [&fill] { return fill->step == Fill::Step::Done; });
        mState->fills.erase(texture);
    }
    // The fill is off the map by now, so the texture stops being pending whether its creation
    // succeeds or not.
    texture->mFillPending = false;
    VNResultEnum result = fill->result;
    if (result == VN_OK)
        result = texture->CreateFromPixels(texture->mWidth, texture->mHeight, fill->compression,
                                           fill->pixels.get(), fill->size);
    if (result == VN_OK)
    {
        texture->mHitBits = fill->mask.Take();
        return result;
    }
    // The callback replaces the log line only for a failed decode; a device creation that fails
    // after a good decode is logged.
    if (fill->result != VN_OK && fill->failed)
        fill->failed(*texture);
    else
        base::LogMessage(*base::MainLog::Instance(), L"Image '%s' cannot be loaded.\n") % fill->name;
    // Its load has passed, so the texture is drawn: one transparent pixel stands in, so that nothing shows
    // (a texture without storage samples as opaque black) and nothing is hit. Damaged image data gets here
    // (the load reads no more than the header and the checksums, so that each picture is inflated once), and
    // memory running out. The size stays the picture's, which layouts were made from.
    const uint32_t width = texture->mWidth;
    const uint32_t height = texture->mHeight;
    const uint32_t clear = 0;
    (void)texture->CreateFromPixels(1, 1, 0, &clear, sizeof clear);
    texture->mWidth = width;
    texture->mHeight = height;
    return result;
}

void TextureFills::Cancel(Texture* texture)
{
    std::unique_lock lock(mState->mutex);
    const auto it = mState->fills.find(texture);
    if (it == mState->fills.end())
        return;
    const std::shared_ptr<Fill> fill = it->second;
    std::erase(mState->queue, texture);
    mState->done.wait(lock, [&fill] { return fill->step != Fill::Step::Running; });
    mState->fills.erase(texture);
}

void TextureFills::OnPresented()
{
    std::vector<Texture*> finished;
    {
        std::lock_guard lock(mState->mutex);
        if (!mState->started)
        {
            mState->started = true;
            // Workers are created once per start, for example 3 of them for 4 usable CPUs.
            const unsigned count = WorkersFor(base::UsableCpuCount());
            for (unsigned i = 0; i < count; ++i)
                mState->workers.emplace_back([this] { mState->Work(); });
        }
        for (const auto& [texture, fill] : mState->fills)
            if (fill->step == Fill::Step::Done)
                finished.push_back(texture);
    }
    // Filled outside the lock, since Complete takes it again.
    for (Texture* texture : finished)
        (void)Complete(texture);
}

unsigned TextureFills::WorkersFor(unsigned cpus)
{
    // Leave a CPU to the main thread, which goes on drawing meanwhile; one worker even on a single CPU, so a
    // texture is never left to its first draw.
    return std::clamp(cpus, 2u, 5u) - 1u;
}

size_t TextureFills::GetWorkerCount() const
{
    std::lock_guard lock(mState->mutex);
    return mState->workers.size();
}

size_t TextureFills::GetPendingCount() const
{
    std::lock_guard lock(mState->mutex);
    return mState->fills.size();
}

} // namespace render
