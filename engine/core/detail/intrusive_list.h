// A doubly linked list whose nodes live inside their owners and unlink themselves when destroyed.
#pragma once

namespace Engine::detail {

class IntrusiveNode {
public:
    IntrusiveNode() = default;
    IntrusiveNode(const IntrusiveNode&) = delete;
    IntrusiveNode& operator=(const IntrusiveNode&) = delete;
    ~IntrusiveNode() { Unlink(); }

    bool Linked() const { return _prev != nullptr; }
    void Unlink() {
        if (_prev != nullptr) {
            _prev->_next = _next;
            _next->_prev = _prev;
            _prev = _next = nullptr;
        }
    }

private:
    template <class T>
    friend class IntrusiveList;
    IntrusiveNode* _prev = nullptr;
    IntrusiveNode* _next = nullptr;
};

// T must derive from IntrusiveNode. The list never owns its nodes.
template <class T>
class IntrusiveList {
public:
    IntrusiveList() { _head._prev = _head._next = &_head; }
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;
    ~IntrusiveList() { Clear(); }

    bool Empty() const { return _head._next == &_head; }

    void PushBack(T& item) {
        IntrusiveNode& node = item;
        node.Unlink();
        node._prev = _head._prev;
        node._next = &_head;
        _head._prev->_next = &node;
        _head._prev = &node;
    }

    // Unlinks and returns the first node, or nullptr when empty.
    T* PopFront() {
        if (Empty()) {
            return nullptr;
        }
        IntrusiveNode* node = _head._next;
        node->Unlink();
        return static_cast<T*>(node);
    }

    // Moves every node of `other` to the end of this list.
    void SpliceBack(IntrusiveList& other) {
        if (other.Empty()) {
            return;
        }
        IntrusiveNode* first = other._head._next;
        IntrusiveNode* last = other._head._prev;
        other._head._prev = other._head._next = &other._head;
        first->_prev = _head._prev;
        last->_next = &_head;
        _head._prev->_next = first;
        _head._prev = last;
    }

    void Clear() {
        while (PopFront() != nullptr) {
        }
    }

    template <class F>
    void ForEach(F&& f) {
        for (IntrusiveNode* n = _head._next; n != &_head; n = n->_next) {
            f(*static_cast<T*>(n));
        }
    }

private:
    IntrusiveNode _head;
};

}  // namespace Engine::detail
