#pragma once
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "base/Signal.h"

namespace game {

template <class T>
struct PListEventArgs {
    T Item;
    int Index;
};

// A list that tells observers about insertions and removals. The list changes first, then the
// observers run. Reads and silent edits (operator[], Clear) work as on any list.
template <class T>
class PList {
public:
    using EventArgs = PListEventArgs<T>;
    using Observers = Signal<PList<T>&, const EventArgs&>;

    PList() = default;
    PList(std::initializer_list<T> items) : items_(items) {}
    explicit PList(std::vector<T> items) : items_(std::move(items)) {}
    // Copies carry the elements only; observers belong to the list they registered with.
    PList(const PList& o) : items_(o.items_) {}
    PList& operator=(const PList& o) {
        items_ = o.items_;
        return *this;
    }

    Observers OnInsert;
    Observers OnDelete;

    void Add(const T& item) {
        items_.push_back(item);
        OnInsert.Invoke(*this, EventArgs{item, static_cast<int>(items_.size()) - 1});
    }
    void Insert(int index, const T& item) {
        CheckInsertIndex(index);
        items_.insert(items_.begin() + index, item);
        OnInsert.Invoke(*this, EventArgs{item, index});
    }
    void AddRange(const std::vector<T>& items) { InsertRange(Count(), items); }
    void InsertRange(int index, const std::vector<T>& items) {
        CheckInsertIndex(index);
        items_.insert(items_.begin() + index, items.begin(), items.end());
        for (size_t i = 0; i < items.size(); ++i)
            OnInsert.Invoke(*this, EventArgs{items[i], index + static_cast<int>(i)});
    }
    // Raises OnDelete even when the item was absent (index -1), as callers rely on.
    bool Remove(const T& item) {
        int index = IndexOf(item);
        if (index >= 0) items_.erase(items_.begin() + index);
        OnDelete.Invoke(*this, EventArgs{item, index});
        return index >= 0;
    }
    void RemoveAt(int index) {
        T item = items_.at(static_cast<size_t>(index));
        items_.erase(items_.begin() + index);
        OnDelete.Invoke(*this, EventArgs{item, index});
    }

    int Count() const { return static_cast<int>(items_.size()); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    int IndexOf(const T& item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    void Clear() { items_.clear(); }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& items() const { return items_; }

private:
    void CheckInsertIndex(int index) const {
        if (index < 0 || index > Count()) throw std::out_of_range("PList: insert position out of range");
    }

    std::vector<T> items_;
};

}  // namespace game
