#pragma once
// A template: a function that builds an object tree and returns its root.
#include <functional>

class GameObject;
class Transform;

using Prefab = std::function<GameObject&(Transform* parent)>;

// Builds the tree; the new components' Awake hooks run before this returns.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
