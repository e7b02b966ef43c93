// The reference counting and interface look-up every class of the module shares: an object of
// Object<I...> answers for each I and each interface I derives from, and deletes itself with its
// last reference. A new object holds one reference, its maker's.
#pragma once

#include "Vst3Interface.h"

#include <atomic>
#include <type_traits>

namespace vst3
{
// Whether Interface, or an interface it derives from, has the ID iid.
template <class Interface> bool answersFor(const TUID iid)
{
    if (Interface::iid == iid)
        return true;
    if constexpr (std::is_same_v<Interface, FUnknown>)
        return false;
    else
        return answersFor<typename Interface::Parent>(iid);
}

template <class... Interfaces> class Object : public Interfaces...
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    tresult VST3_METHOD queryInterface(const TUID iid, void** object) override
    {
        if (!object)
            return kInvalidArgument;
        *object = nullptr;
        if (!iid)
            return kInvalidArgument;
        // The first interface that answers; FUnknown itself is the first one's.
        ((*object == nullptr && answersFor<Interfaces>(iid) ? (*object = static_cast<Interfaces*>(this)) : nullptr),
         ...);
        if (!*object)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 VST3_METHOD addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32 VST3_METHOD release() override
    {
        const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    std::atomic<uint32> references{1};
};

// Hands object to the caller as the interface iid, dropping the maker's reference either way.
template <class Made> tresult handOver(Made* made, const TUID iid, void** object)
{
    const tresult result = made->queryInterface(iid, object);
    made->release();
    return result;
}
} // namespace vst3
