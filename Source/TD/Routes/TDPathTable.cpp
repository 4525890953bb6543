/*
 * Keeps sampled lanes per link. mRecords owns the records in insertion order, and mFirstRecord
 * maps each link to its first record, so every lookup, read and write for a link goes through that
 * one record.
 */
#include "Source/TD/Routes/TDPathTable.h"

TDLinkLanes* TDPathTable::recordOf(const TDLink* link) const
{
    const auto found = mFirstRecord.find(link);
    return found == mFirstRecord.end() ? nullptr : found->second;
}

void TDPathTable::appendRecord(std::unique_ptr<TDLinkLanes> record)
{
    // The link and pointer are read before the move empties record; emplace keeps an existing
    // entry, so a second record for the same link is stored and counted by laneCount but never
    // found by a lookup.
    mFirstRecord.emplace(record->link, record.get());
    mRecords.push_back(std::move(record));
}

const TDLinkLanes* TDPathTable::findRecord(const TDLink* link) const
{
    return recordOf(link);
}

void TDPathTable::setLane(const TDLink* link, int key, TDLaneSamples samples)
{
    TDLinkLanes* record = recordOf(link);
    if (!record)
    {
        auto added = std::make_unique<TDLinkLanes>();
        added->link = link;
        record = added.get();
        appendRecord(std::move(added));
    }
    // Replaces whatever samples were already stored under this key.
    record->lanes[key] = std::move(samples);
}

const TDLaneSamples* TDPathTable::findLane(const TDLink* link, int key) const
{
    const TDLinkLanes* record = findRecord(link);
    if (!record)
        return nullptr;
    const auto found = record->lanes.find(key);
    return found == record->lanes.end() ? nullptr : &found->second;
}

bool TDPathTable::getLane(const TDLink* link, int key, TDLaneSamples& out) const
{
    const TDLaneSamples* lane = findLane(link, key);
    if (!lane)
        return false;
    out = *lane;
    return true;
}

std::size_t TDPathTable::laneCount() const
{
    std::size_t count = 0;
    for (const auto& record : mRecords)
        count += record->lanes.size();
    return count;
}
