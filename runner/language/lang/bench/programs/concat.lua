-- Building a string of 60,000 characters two at a time.
s = ""
for i = 0, 30000 - 1 do s = s .. "ab" end
print("string " .. s)
