/*
 * Gives mesh tests a fixture that makes meshes and users that record their messages, and owns both
 * through two lists until TearDown.
 */
#pragma once

#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <vector>

// Meshes and users made by a test, destroyed when it ends.
class MeshTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void TearDown() override
    {
        // Meshes go first, while their users are still alive to be told; a mesh that a test
        // destroys itself must not be in this list.
        for (Mesh* mesh : meshes)
            DestroyMesh(mesh);
        for (MeshUserForTests* user : users)
            DestroySingleObject(user);
    }

    Mesh& Make()
    {
        meshes.push_back(NewMesh());
        return *meshes.back();
    }
    Mesh& Keep(Mesh* mesh)
    {
        meshes.push_back(mesh);
        return *mesh;
    }
    MeshUserForTests& UserOf(Mesh& mesh)
    {
        users.push_back(static_cast<MeshUserForTests*>(
            Object::Produce(ClassID(MeshUserForTests), 0, kMemBaseObject, kCreateOnMainThread)));
        users.back()->Use(mesh);
        return *users.back();
    }

    std::vector<Mesh*> meshes;
    std::vector<MeshUserForTests*> users;
};
