-- 400,000 strings each built from two numbers, their lengths summed.
local n = 0
for i = 0, 400000 - 1 do
    local s = tostring(i) .. ":" .. tostring(i % 97)
    n = n + #s
end
print(string.format("real %.17g", n))
