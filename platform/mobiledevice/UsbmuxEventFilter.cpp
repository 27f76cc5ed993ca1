/*
 * Keeps two maps in step, mux handle to udid and udid to its set of handles, and derives the
 * outcome from whether that set is empty. With one phone, adding handle 5 gives Attached, adding 9
 * gives None, removing 5 gives Attached and removing 9 gives Detached.
 */
#include "platform/mobiledevice/UsbmuxEventFilter.h"

UsbmuxEventFilter::Outcome UsbmuxEventFilter::onEvent(int event, uint32_t muxHandle, std::string& udid)
{
    if (event == Add) {
        if (udid.empty())
            return Outcome::None;
        std::set<uint32_t>& handles = m_handlesByUdid[udid];
        const bool first = handles.empty();
        handles.insert(muxHandle);
        m_udidByHandle[muxHandle] = udid;
        return first ? Outcome::Attached : Outcome::None;
    }
    if (event == Remove) {
        auto known = m_udidByHandle.find(muxHandle);
        if (known == m_udidByHandle.end())
            return Outcome::None;
        // Copied out before the erase, which destroys the string that known points to.
        udid = known->second;
        m_udidByHandle.erase(known);
        std::set<uint32_t>& handles = m_handlesByUdid[udid];
        handles.erase(muxHandle);
        // Handles made over the connection that went are dead: attach again over one that remains.
        if (!handles.empty())
            return Outcome::Attached;
        // Dropping the empty set lets a later Add count as first again.
        m_handlesByUdid.erase(udid);
        return Outcome::Detached;
    }
    if (event == Paired) {
        if (udid.empty()) {
            auto known = m_udidByHandle.find(muxHandle);
            if (known == m_udidByHandle.end())
                return Outcome::None;
            udid = known->second;
        }
        auto handles = m_handlesByUdid.find(udid);
        return handles != m_handlesByUdid.end() && !handles->second.empty() ? Outcome::Attached : Outcome::None;
    }
    return Outcome::None;
}
