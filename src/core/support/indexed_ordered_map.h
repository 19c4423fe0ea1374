#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace divuzez {

// The object type of every JSON document: members in insertion order (files
// keep their key order byte for byte) with the same vector layout as
// nlohmann's own ordered map, plus a hash index over the keys once an object
// grows past a handful of members. A zone with tens of thousands of speakers
// is one object, and without the index every key read or written while
// loading or editing it searched the whole member list.
//
// The index holds member positions, not pointers, so copying or moving the
// map copies or moves it along with the members. Every member function that
// changes the members is redefined here so that the index follows them.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct IndexedOrderedMap : std::vector<std::pair<const Key, T>, Allocator> {
    using key_type = Key;
    using mapped_type = T;
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = std::equal_to<>;

    // Objects up to this size are searched in order: most records have a
    // few keys, and hashing them would cost more than it saves.
    static constexpr size_type INDEXED_FROM = 16;

    IndexedOrderedMap() noexcept(noexcept(Container())) : Container{} {}
    explicit IndexedOrderedMap(const Allocator& alloc) noexcept(noexcept(Container(alloc)))
        : Container{alloc} {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : Container{alloc} {
        insert(first, last);
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Container{alloc} {
        insert(init.begin(), init.end());
    }

    template <class KeyType>
    using if_key = std::enable_if_t<
        nlohmann::detail::is_usable_as_key_type<key_compare, key_type, KeyType>::value, int>;

    std::pair<iterator, bool> emplace(const key_type& key, T&& t) {
        return emplace_impl(key, std::move(t));
    }
    template <class KeyType, if_key<KeyType> = 0>
    std::pair<iterator, bool> emplace(KeyType&& key, T&& t) {
        return emplace_impl(std::forward<KeyType>(key), std::move(t));
    }

    T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
    template <class KeyType, if_key<KeyType> = 0> T& operator[](KeyType&& key) {
        return emplace(std::forward<KeyType>(key), T{}).first->second;
    }
    const T& operator[](const key_type& key) const { return at(key); }
    template <class KeyType, if_key<KeyType> = 0> const T& operator[](KeyType&& key) const {
        return at(std::forward<KeyType>(key));
    }

    T& at(const key_type& key) { return checked(find(key))->second; }
    template <class KeyType, if_key<KeyType> = 0> T& at(KeyType&& key) {
        return checked(find(std::forward<KeyType>(key)))->second;
    }
    const T& at(const key_type& key) const { return checked(find(key))->second; }
    template <class KeyType, if_key<KeyType> = 0> const T& at(KeyType&& key) const {
        return checked(find(std::forward<KeyType>(key)))->second;
    }

    size_type erase(const key_type& key) { return erase_key(key); }
    template <class KeyType, if_key<KeyType> = 0> size_type erase(KeyType&& key) {
        return erase_key(std::forward<KeyType>(key));
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last)
            return first;
        const auto removed = std::distance(first, last);
        const auto offset = std::distance(Container::begin(), first);
        // The members hold const keys, so they are moved down by hand, as
        // nlohmann's ordered map does.
        for (auto it = first; std::next(it, removed) != Container::end(); ++it) {
            it->~value_type();
            new (&*it) value_type{std::move(*std::next(it, removed))};
        }
        Container::resize(this->size() - static_cast<size_type>(removed));
        rebuild_index();
        return Container::begin() + offset;
    }

    void clear() noexcept {
        Container::clear();
        slots_.clear();
    }

    size_type count(const key_type& key) const { return position(key) != NOT_FOUND ? 1 : 0; }
    template <class KeyType, if_key<KeyType> = 0> size_type count(KeyType&& key) const {
        return position(key) != NOT_FOUND ? 1 : 0;
    }

    iterator find(const key_type& key) { return at_position(position(key)); }
    template <class KeyType, if_key<KeyType> = 0> iterator find(KeyType&& key) {
        return at_position(position(key));
    }
    const_iterator find(const key_type& key) const { return at_position(position(key)); }
    template <class KeyType, if_key<KeyType> = 0> const_iterator find(KeyType&& key) const {
        return at_position(position(key));
    }

    std::pair<iterator, bool> insert(value_type&& value) {
        return emplace(value.first, std::move(value.second));
    }
    std::pair<iterator, bool> insert(const value_type& value) {
        return emplace_impl(value.first, T(value.second));
    }
    template <
        typename InputIt,
        typename = std::enable_if_t<std::is_convertible_v<
            typename std::iterator_traits<InputIt>::iterator_category, std::input_iterator_tag>>>
    void insert(InputIt first, InputIt last) {
        for (auto it = first; it != last; ++it)
            insert(*it);
    }

private:
    static constexpr size_type NOT_FOUND = static_cast<size_type>(-1);
    // Slot values: 0 is empty, otherwise a member position plus one.
    using Slot = std::uint32_t;

    static std::size_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }
    std::string_view key_at(size_type i) const { return Container::operator[](i).first; }

    template <class KeyType> size_type position(const KeyType& key) const {
        const std::string_view wanted(key);
        if (slots_.empty()) {
            for (size_type i = 0; i < this->size(); ++i) {
                if (key_at(i) == wanted)
                    return i;
            }
            return NOT_FOUND;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash_of(wanted) & mask;; s = (s + 1) & mask) {
            const Slot slot = slots_[s];
            if (slot == 0)
                return NOT_FOUND;
            if (key_at(slot - 1) == wanted)
                return slot - 1;
        }
    }

    iterator at_position(size_type i) {
        return i == NOT_FOUND ? Container::end()
                              : Container::begin() + static_cast<std::ptrdiff_t>(i);
    }
    const_iterator at_position(size_type i) const {
        return i == NOT_FOUND ? Container::end()
                              : Container::begin() + static_cast<std::ptrdiff_t>(i);
    }

    template <class It> static It checked(It it, It end) {
        if (it == end)
            throw std::out_of_range("key not found");
        return it;
    }
    iterator checked(iterator it) { return checked(it, Container::end()); }
    const_iterator checked(const_iterator it) const { return checked(it, Container::end()); }

    template <class KeyType> std::pair<iterator, bool> emplace_impl(KeyType&& key, T&& t) {
        if (const size_type found = position(key); found != NOT_FOUND)
            return {at_position(found), false};
        Container::emplace_back(std::forward<KeyType>(key), std::move(t));
        index_last();
        return {std::prev(Container::end()), true};
    }

    template <class KeyType> size_type erase_key(const KeyType& key) {
        const size_type found = position(key);
        if (found == NOT_FOUND)
            return 0;
        erase(at_position(found));
        return 1;
    }

    void place(size_type i) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t s = hash_of(key_at(i)) & mask;
        while (slots_[s] != 0)
            s = (s + 1) & mask;
        slots_[s] = static_cast<Slot>(i + 1);
    }

    // Adds the member just appended; grows the table to keep it at most
    // half full, which keeps the probe sequences short.
    void index_last() {
        const size_type n = this->size();
        if (n < INDEXED_FROM) {
            return;
        }
        if (slots_.size() < 2 * n) {
            rebuild_index();
            return;
        }
        place(n - 1);
    }

    void rebuild_index() {
        const size_type n = this->size();
        slots_.clear();
        if (n < INDEXED_FROM)
            return;
        std::size_t capacity = 64;
        while (capacity < 4 * n)
            capacity *= 2;
        slots_.assign(capacity, 0);
        for (size_type i = 0; i < n; ++i)
            place(i);
    }

    std::vector<Slot> slots_;
};

} // namespace divuzez
