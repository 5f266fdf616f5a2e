#pragma once
// Intrusive circular doubly linked list used by the reflection lists
// (namespace classes, members, methods, annotations, instance lists). A link
// knows the object it belongs to; a head is a link without owner.
#include <cstddef>

struct PListLink {
  PListLink* m_next;
  PListLink* m_prev;
  void* m_owner;

  explicit PListLink(void* owner = nullptr) : m_next(this), m_prev(this), m_owner(owner) {}
  PListLink(const PListLink&) = delete;
  PListLink& operator=(const PListLink&) = delete;

  bool isLinked() const { return m_next != this; }
  bool isEmpty() const { return m_next == this; }
  void selfLink() { m_next = m_prev = this; }
  void unlink() {
    m_prev->m_next = m_next;
    m_next->m_prev = m_prev;
    m_next = m_prev = this;
  }
  // Inserts this link right after `position`.
  void insertAfter(PListLink* position) {
    m_prev = position;
    m_next = position->m_next;
    position->m_next->m_prev = this;
    position->m_next = this;
  }
  void insertBefore(PListLink* position) { insertAfter(position->m_prev); }
  // For heads: append / prepend.
  void pushBack(PListLink* link) { link->insertBefore(this); }
  void pushFront(PListLink* link) { link->insertAfter(this); }
  // For heads: unlinks every element (each left self-linked).
  void removeAll() {
    while (m_next != this) m_next->unlink();
  }
  size_t count() const {
    size_t n = 0;
    for (const PListLink* l = m_next; l != this; l = l->m_next) ++n;
    return n;
  }
  template <class T>
  T* owner() const {
    return static_cast<T*>(m_owner);
  }
};

// Iteration helper: for (T* x : PListRange<T>(head)) ... (next is read
// before the body runs, so the body may unlink x).
template <class T>
class PListRange {
 public:
  explicit PListRange(const PListLink& head) : m_head(&head) {}
  class Iterator {
   public:
    Iterator(const PListLink* link, const PListLink* head) : m_link(link), m_next(link->m_next), m_head(head) {}
    T* operator*() const { return static_cast<T*>(m_link->m_owner); }
    Iterator& operator++() {
      m_link = m_next;
      m_next = m_link->m_next;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return m_link != o.m_link; }

   private:
    const PListLink* m_link;
    const PListLink* m_next;
    const PListLink* m_head;
  };
  Iterator begin() const { return Iterator(m_head->m_next, m_head); }
  Iterator end() const { return Iterator(m_head, m_head); }

 private:
  const PListLink* m_head;
};
