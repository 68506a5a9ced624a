#pragma once

#include <string>
#include <vector>

// Root of the object model: the `Sender` of event handlers.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();
};

// A component belongs to its owner, which destroys it, last created first, when the owner
// itself is destroyed. A component destroyed earlier leaves its owner's list by itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const noexcept { return owner_; }
    const std::string& Name() const noexcept { return name_; }
    virtual void SetName(const std::string& name) { name_ = name; }

    int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
    TComponent* Component(int index) const { return components_.at(static_cast<std::size_t>(index)); }

protected:
    // Destroys the owned components now. A subclass whose own members must outlive its
    // components (a native window, say) calls this first in its destructor.
    void DestroyComponents() noexcept;

private:
    void Remove(TComponent* component) noexcept;

    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};
