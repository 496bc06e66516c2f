# The sample's tiles, one row of four cells of tiles.png: ids 0 clear, 1 grass, 2 stone, 3 water;
# the group's flags after its size: grass is open, stone and water refuse the hero from every side.
terrain { image tiles.png group < 4 1 none none all all > }
