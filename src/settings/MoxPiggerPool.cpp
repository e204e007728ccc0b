// Nodes come from slabs through a free list. A parse makes one node per element,
// and taking each from the general allocator was a large share of parsing time.
// Under AddressSanitizer nodes use the general allocator, so that it still sees
// every use of a freed node.

#include "settings/MoxPigger.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MOXPIGGER_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOXPIGGER_POOL 0
#endif
#endif
#ifndef MOXPIGGER_POOL
#define MOXPIGGER_POOL 1
#endif

namespace {

class NodePool {
public:
    explicit NodePool(std::size_t NodeSize) : NodeSize(NodeSize) {}

    void* take() {
        const std::lock_guard<std::mutex> Lock(Mutex);
        if (!Free)
            grow();
        void* Node = Free;
        Free = *static_cast<void**>(Node);
        ++Live;
        return Node;
    }

    void give(void* Node) {
        const std::lock_guard<std::mutex> Lock(Mutex);
        *static_cast<void**>(Node) = Free;
        Free = Node;
        // Hand the memory back once the last node is gone.
        if (--Live == 0)
            releaseAll();
    }

private:
    static constexpr std::size_t SlabNodes = 128;

    void grow() {
        // Room first, so that a failing allocation cannot lose a slab; doubled, since
        // a reserve of one more would copy the whole list for every slab.
        if (Slabs.size() == Slabs.capacity())
            Slabs.reserve(2 * Slabs.size() + 8);
        char* Slab = static_cast<char*>(::operator new(NodeSize* SlabNodes));
        Slabs.push_back(Slab);
        for (std::size_t I = SlabNodes; I-- > 0;) {
            void* Node = Slab + I * NodeSize;
            *static_cast<void**>(Node) = Free;
            Free = Node;
        }
    }

    void releaseAll() {
        for (char* Slab : Slabs)
            ::operator delete(Slab);
        Slabs.clear();
        Free = nullptr;
    }

    const std::size_t NodeSize;
    std::mutex Mutex;
    void* Free = nullptr;
    std::size_t Live = 0;
    std::vector<char*> Slabs;
};

// Never destroyed: nodes held in static objects may outlive any static pool.
NodePool& nodePool() {
    static NodePool* const Pool = new NodePool(sizeof(TMoxPigger));
    return *Pool;
}

} // namespace

void* TMoxPigger::operator new(std::size_t Size) {
    // Derived classes have other sizes and use the general allocator.
    if (!MOXPIGGER_POOL || Size != sizeof(TMoxPigger))
        return ::operator new(Size);
    return nodePool().take();
}

void TMoxPigger::operator delete(void* Ptr, std::size_t Size) noexcept {
    if (!MOXPIGGER_POOL || Size != sizeof(TMoxPigger)) {
        ::operator delete(Ptr);
        return;
    }
    nodePool().give(Ptr);
}

void* TMoxPigger::operator new(std::size_t Size, std::align_val_t Align) {
    return ::operator new(Size, Align);
}

void TMoxPigger::operator delete(void* Ptr, std::size_t, std::align_val_t Align) noexcept {
    ::operator delete(Ptr, Align);
}
