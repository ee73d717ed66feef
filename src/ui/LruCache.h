#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace ui {

// Values by key, bounded by a total cost (bytes, or 1 per entry): adding past
// the bound drops the entries used longest ago.
template <class Key, class Value, class Hash = std::hash<Key>>
class CLruCache {
 public:
  explicit CLruCache(std::size_t capacity) : m_capacity(capacity) {}

  // The value, now the most recently used; null when absent.
  Value* Find(const Key& key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return nullptr;
    m_order.splice(m_order.begin(), m_order, it->second);
    return &it->second->value;
  }

  // Adds or replaces; a value costing more than the whole capacity is not kept.
  Value* Insert(const Key& key, Value value, std::size_t cost) {
    Erase(key);
    if (cost > m_capacity) return nullptr;
    m_order.push_front(Entry{key, std::move(value), cost});
    m_index.emplace(key, m_order.begin());
    m_cost += cost;
    while (m_cost > m_capacity && m_order.size() > 1) {
      const Key oldest = m_order.back().key;
      Erase(oldest);
    }
    return &m_order.front().value;
  }

  void Erase(const Key& key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return;
    m_cost -= it->second->cost;
    m_order.erase(it->second);
    m_index.erase(it);
  }

  void Clear() {
    m_index.clear();
    m_order.clear();
    m_cost = 0;
  }

  std::size_t Size() const { return m_order.size(); }
  std::size_t Cost() const { return m_cost; }
  std::size_t Capacity() const { return m_capacity; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
  };
  std::list<Entry> m_order;  // most recently used first
  std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
  std::size_t m_capacity;
  std::size_t m_cost = 0;
};

}  // namespace ui
